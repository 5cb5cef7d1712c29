#pragma once
// Sample pictures of the demo data, drawn at start into the attachments folder (no text, so no
// fonts or display are needed).
#include <QString>
#include <QStringList>

namespace sampleart {
// Writes every sample picture that is missing; false when one could not be written.
bool ensure(const QString& attachedDir);
// Whether the file is one of the sample pictures, which sample records share and every start
// draws again when missing.
bool drawn(const QString& file);
// File names of the product thumbnails, in a fixed order.
QStringList productPictures();
} // namespace sampleart
