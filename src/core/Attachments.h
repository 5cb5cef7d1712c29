#pragma once
// Addresses of server files under the configured attachments base ("…/scm/attached/").
//
// One slash joins the base and the path, however either is written. Each segment of the path
// is percent-encoded, so a name holding "?", "#" or a space stays one file name. A path that
// could leave the attachments folder or name another site (a ".." segment, a scheme such as
// "http:", a backslash) gives no address at all: nothing is loaded for it.
#include <QString>

namespace Attachments {

// base joined with path; empty when path is empty or refused.
QString join(const QString& base, const QString& path);
// The same with the configured attachments base.
QString url(const QString& path);

} // namespace Attachments
