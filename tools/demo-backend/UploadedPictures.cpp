#include "demo-backend/UploadedPictures.h"

#include "demo-backend/BigBlocks.h"
#include "demo-backend/DemoUtil.h"
#include "demo-backend/DiskSync.h"
#include "demo-backend/SampleArt.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <iterator>

namespace {

QString attachedDir(const QString& dataDir) { return QDir(dataDir).filePath(QStringLiteral("attached")); }

// Every column a picture's name is kept in, or copied to (an order takes its goods' cover), and
// the after-sales requests' lists of photos (JSON arrays of names).
struct Naming {
    const char* table;
    const char* column;
    bool list;
};
constexpr Naming kNamings[] = {{"users", "portrait", false},          {"merchants", "shop_logo", false},
                               {"merchants", "shop_background", false}, {"goods_pictures", "path", false},
                               {"goods_products", "pic", false},        {"orders", "product_thumb", false},
                               {"order_products", "thumb", false},      {"order_returns", "pics", true},
                               {"exchanges", "pics", true}};

// Whether a record names the attached file.
bool named(DemoStore& store, const QString& file)
{
    static const QString anyNaming = [] {
        QStringList any;
        for (const Naming& n : kNamings)
            any << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)")
                       .arg(QLatin1String(n.table), n.list ? QStringLiteral("instr(%1, ?) > 0").arg(QLatin1String(n.column))
                                                           : QStringLiteral("%1 = ?").arg(QLatin1String(n.column)));
        return QStringLiteral("SELECT ") + any.join(QStringLiteral(" OR "));
    }();
    // A failed look-up counts as named: the file stays.
    const QVariant found = store.scalar(anyNaming, QVariantList(std::size(kNamings), file));
    return !found.isValid() || found.toInt() != 0;
}

const QRegularExpression& uploadNaming()
{
    static const QRegularExpression naming(
        QStringLiteral("(product|portrait|background|logo|return|exchange)_[0-9a-f]{16}\\.jpg"));
    return naming;
}

// Whether the file is named as store() names what it keeps: a prefix of the actions' own.
bool ofUploadNaming(const QString& file)
{
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(uploadNaming().pattern()));
    return whole.match(file).hasMatch();
}

// The upload names every record names, read in one pass; nothing when the reading failed.
std::optional<QSet<QString>> namedUploads(DemoStore& store)
{
    QStringList all;
    for (const Naming& n : kNamings)
        all << QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IS NOT NULL")
                   .arg(QLatin1String(n.column), n.list ? QStringLiteral("1") : QStringLiteral("0"), QLatin1String(n.table));
    QSqlQuery q = store.exec(all.join(QStringLiteral(" UNION ALL ")));
    if (!q.isActive())
        return std::nullopt;
    QSet<QString> names;
    while (q.next()) {
        const QString text = q.value(0).toString();
        if (q.value(1).toInt() == 0) {
            names.insert(text);
            continue;
        }
        // Any name of the upload naming in the list's text counts, however it is written.
        for (auto it = uploadNaming().globalMatch(text); it.hasNext();)
            names.insert(it.next().captured());
    }
    if (q.lastError().isValid())
        return std::nullopt;
    return names;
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
        const QString path = QDir(m_dir).filePath(name);
        if (!reencode(part->data, path) || !disksync::sync(path))
            break;
        names << name;
    }
    bigblocks::giveBack();
    // The folder's entries for them too: a commit that names them never stands without them.
    if (names.size() != parts.size() || !disksync::sync(m_dir))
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
    // Read once for every file: a folder of many uploads starts as fast as an empty one.
    const std::optional<QSet<QString>> named = namedUploads(store);
    if (!named)
        return;
    const QDir dir(attachedDir(dataDir));
    for (const QString& file : dir.entryList(QDir::Files))
        if (ofUploadNaming(file) && !named->contains(file))
            QFile::remove(dir.filePath(file));
}
