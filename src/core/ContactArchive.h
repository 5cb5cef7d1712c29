#pragma once
// The byte form of the partner cache ("contact.dat"): a compact binary stream with a magic
// and a version, cheap to write and read for ten thousand partners. A partner shared by the
// list and its section is stored once and comes back as one record.
#include "core/ContactGroup.h"

#include <QByteArray>
#include <memory>

namespace ContactArchive {

// Whether the bytes start like an archive of this form (any version).
bool isBinary(const QByteArray& bytes);
QByteArray encode(const ContactGroup& group);
// nullptr when the bytes are not a whole, consistent archive of a version this build reads.
std::shared_ptr<ContactGroup> decode(const QByteArray& bytes);

} // namespace ContactArchive
