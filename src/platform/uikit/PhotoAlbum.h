#pragma once
// The photo album: pictures saved as PNG files (transparency kept) into the user's Pictures
// folder. A save never replaces a file that is already there; it picks the next free name.
// The file is written off the main thread and the outcome reported on it.
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

namespace PhotoAlbum {

// ok, and the file written (empty on failure).
using Completion = std::function<void(bool ok, const QString& file)>;

// Saves `image`; `done` runs on the main thread unless `context` is gone by then.
void saveImage(const QImage& image, QObject* context, Completion done);

// The folder saved into: the override when set, else the Pictures folder.
QString directory();
// Tests and set-ups: another folder; an empty text goes back to the Pictures folder.
void setDirectory(const QString& dir);

// The blocking part of saveImage, on the calling thread: the file written, or "" on failure.
QString writeImage(const QImage& image, const QString& dir, qint64 msecsSinceEpoch);

} // namespace PhotoAlbum
