#include "demo-backend/UploadedPictures.h"

#include "demo-backend/BigBlocks.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/SampleArt.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSemaphore>
#include <algorithm>
#include <atomic>

namespace {

QString attachedDir(const QString& dataDir) { return QDir(dataDir).filePath(QStringLiteral("attached")); }

// Whether a record names the attached file: every column a picture's name is kept in, or copied
// to (an order takes its goods' cover), and the after-sales requests' lists of photos.
bool named(DemoStore& store, const QString& file)
{
    static const QString anyNaming = QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM users WHERE portrait = ?)"
        " OR EXISTS (SELECT 1 FROM merchants WHERE shop_logo = ? OR shop_background = ?)"
        " OR EXISTS (SELECT 1 FROM goods_pictures WHERE path = ?)"
        " OR EXISTS (SELECT 1 FROM goods_products WHERE pic = ?)"
        " OR EXISTS (SELECT 1 FROM orders WHERE product_thumb = ?)"
        " OR EXISTS (SELECT 1 FROM order_products WHERE thumb = ?)"
        " OR EXISTS (SELECT 1 FROM order_returns WHERE instr(pics, ?) > 0)"
        " OR EXISTS (SELECT 1 FROM exchanges WHERE instr(pics, ?) > 0)");
    // A failed look-up counts as named: the file stays.
    const QVariant found = store.scalar(anyNaming, QVariantList(anyNaming.count(u'?'), file));
    return !found.isValid() || found.toInt() != 0;
}

// Whether the file is named as store() names what it keeps: a prefix of the actions' own.
bool ofUploadNaming(const QString& file)
{
    static const QRegularExpression naming(
        QStringLiteral("^(product|portrait|background|logo|return|exchange)_[0-9a-f]{16}\\.jpg$"));
    return naming.match(file).hasMatch();
}

QSemaphore s_decodingTurns(UploadedPictures::kDecodingAtOnce);
std::atomic<int> s_waiting{0};

// The decoded picture, re-encoded into `path`; false when the bytes are no picture or the file
// was not written. Waits for its turn first.
bool reencode(const QByteArray& bytes, const QString& path)
{
    bigblocks::mapApart();
    ++s_waiting;
    s_decodingTurns.acquire();
    --s_waiting;
    const QSemaphoreReleaser turn(s_decodingTurns);
    const QImage image = QImage::fromData(bytes);
    return !image.isNull() && image.convertToFormat(QImage::Format_RGB32).save(path, "JPEG", 90);
}

} // namespace

int UploadedPictures::waitingToDecode() { return s_waiting; }

std::shared_ptr<UploadedPictures> UploadedPictures::create(const QString& dataDir)
{
    return std::shared_ptr<UploadedPictures>(new UploadedPictures(attachedDir(dataDir)));
}

UploadedPictures::~UploadedPictures()
{
    if (m_kept)
        return;
    for (const QString& file : std::as_const(m_files))
        QFile::remove(QDir(m_dir).filePath(file));
}

bool UploadedPictures::readable(const httpform::Part& part)
{
    QBuffer buffer;
    buffer.setData(part.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return false;
    // A picture past the decoder's own limit would be refused once read: its size says so now.
    const QSize size = reader.size();
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limitBytes <= 0 || !size.isValid() || qint64(size.width()) * size.height() * 4 <= limitBytes;
}

std::optional<QStringList> UploadedPictures::store(const QList<const httpform::Part*>& parts, const QString& prefix)
{
    if (!std::all_of(parts.cbegin(), parts.cend(), [](const httpform::Part* part) { return readable(*part); }))
        return std::nullopt;
    QStringList names;
    for (const httpform::Part* part : parts) {
        // Stored under a name of our own, re-encoded: nothing of the client's file name or bytes
        // decides where or what is written.
        const QString name = QStringLiteral("%1_%2.jpg").arg(prefix, demo::randomHex(8));
        Q_ASSERT(ofUploadNaming(name)); // else a crash would leave it for good
        m_files << name;
        if (!reencode(part->data, QDir(m_dir).filePath(name)))
            break;
        names << name;
    }
    bigblocks::giveBack();
    if (names.size() != parts.size())
        return std::nullopt;
    return names;
}

void UploadedPictures::keepOnCommit(DemoStore& store)
{
    store.afterCommit([self = shared_from_this()] { self->m_kept = true; });
}

void UploadedPictures::removeOnCommit(DemoStore& store, const QString& dataDir, const QString& file)
{
    // Only a file of the attachments folder itself.
    if (file.isEmpty() || file.startsWith(u'.') || QFileInfo(file).fileName() != file || sampleart::drawn(file) ||
        named(store, file))
        return;
    store.afterCommit([path = QDir(attachedDir(dataDir)).filePath(file)] { QFile::remove(path); });
}

void UploadedPictures::removeUnnamed(DemoStore& store, const QString& dataDir)
{
    const QDir dir(attachedDir(dataDir));
    for (const QString& file : dir.entryList(QDir::Files))
        if (ofUploadNaming(file) && !named(store, file))
            QFile::remove(dir.filePath(file));
}
