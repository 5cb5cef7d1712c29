/*
 * Builds attachment addresses: join refuses or percent-encodes the path before gluing it to the
 * base, and url supplies the configured base.
 */
#include "core/Attachments.h"

#include "platform/foundation/AppConfig.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace Attachments {

QString join(const QString& base, const QString& path) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (path.isEmpty() || path.contains(QLatin1Char('\\')) || scheme.match(path).hasMatch())
        return {};
    QStringList segments;
    // Empty segments are skipped, so "a//b/" becomes "a/b"; a path of only slashes leaves no
    // segments and is refused below.
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            return {};
        segments << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    }
    if (segments.isEmpty())
        return {};
    QString head = base;
    // Every trailing slash goes, so "x//" and "a" give "x/a".
    while (head.endsWith(QLatin1Char('/')))
        head.chop(1);
    return head + QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

QString url(const QString& path) {
    return join(AppConfig::instance().string(AppConfig::kAttachmentsBase), path);
}

} // namespace Attachments
