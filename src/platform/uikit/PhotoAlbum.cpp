/*
 * Saves images as PNG files named after a timestamp, into a folder that a setter can override.
 * saveImage reads the folder and the clock on the calling thread, runs writeImage in the
 * background, and turns its path into ok and file for the completion.
 */
#include "platform/uikit/PhotoAlbum.h"

#include "platform/foundation/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace PhotoAlbum {
namespace {
QString& overrideDir() {
    static QString dir;
    return dir;
}
} // namespace

QString directory() {
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void setDirectory(const QString& dir) { overrideDir() = dir; }

QString writeImage(const QImage& image, const QString& dir, qint64 msecsSinceEpoch) {
    // A null image, an empty folder or a folder that cannot be made fails at once with an empty
    // path.
    if (image.isNull() || dir.isEmpty() || !QDir().mkpath(dir))
        return {};
    const QString stamp = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch)
                              .toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QDir folder(dir);
    // The first try has no number, then _2, _3 and so on up to _999; after that the save fails
    // with an empty path.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? QStringLiteral("IMG_%1.png").arg(stamp)
                                    : QStringLiteral("IMG_%1_%2.png").arg(stamp).arg(n);
        QFile file(folder.filePath(name));
        // NewOnly refuses a name that exists, even one made between our look and our write.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a name that is already taken moves on to the next number; any other open
            // failure ends the save.
            if (file.exists())
                continue;
            return {};
        }
        if (image.save(&file, "PNG") && file.flush())
            return file.fileName();
        file.remove(); // a half-written picture is not left behind
        return {};
    }
    return {};
}

void saveImage(const QImage& image, QObject* context, Completion done) {
    const QString dir = directory();
    const qint64 now = Clock::instance().msecsSinceEpoch();
    dispatch::background(
        context, [image, dir, now] { return QVariant(writeImage(image, dir, now)); },
        [done = std::move(done)](const QVariant& result) {
            const QString file = result.toString();
            if (done)
                done(!file.isEmpty(), file);
        });
}

} // namespace PhotoAlbum
