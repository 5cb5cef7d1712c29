/*
 * Registers a static Qt image plugin for the "held" format, whose read() blocks on a shared mutex
 * and wait condition until release() or a deadline, counting each decode begun. hold() and
 * release() set the shared flag under that mutex. The plugin's metadata is assembled once so Qt
 * finds the format by its key, and picture() writes the 12-byte header that sizeOf() parses.
 */
#include "support/HeldPictures.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDeadlineTimer>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QMutex>
#include <QPluginLoader>
#include <QWaitCondition>
#include <QtEndian>
#include <atomic>

namespace heldpictures {

namespace {

constexpr char kMagic[] = "HELD";
constexpr qsizetype kHeader = 12;

QMutex s_mutex;
QWaitCondition s_released;
bool s_held = false;
int s_waitMs = 20000;
std::atomic<int> s_begun{0};

QSize sizeOf(QIODevice* device)
{
    // peek leaves the device position where it was, so read() still sees the header. A null
    // device, or fewer than 12 bytes, gives an invalid size.
    const QByteArray head = device ? device->peek(kHeader) : QByteArray();
    if (head.size() < kHeader || !head.startsWith(kMagic))
        return {};
    return QSize(int(qFromBigEndian<quint32>(head.constData() + 4)), int(qFromBigEndian<quint32>(head.constData() + 8)));
}

class Handler : public QImageIOHandler {
public:
    bool canRead() const override
    {
        if (!sizeOf(device()).isValid())
            return false;
        setFormat("held");
        return true;
    }
    bool read(QImage* image) override
    {
        const QSize size = sizeOf(device());
        if (!size.isValid())
            return false;
        // Counted before waiting, so a test can see that a decode has started while it is still
        // held.
        ++s_begun;
        {
            QMutexLocker lock(&s_mutex);
            // Each read waits at most s_waitMs from its own start; past that it goes on as though
            // released.
            QDeadlineTimer deadline(s_waitMs);
            while (s_held && !deadline.hasExpired())
                s_released.wait(&s_mutex, deadline);
        }
        device()->readAll();
        *image = QImage(size, QImage::Format_RGB32);
        image->fill(Qt::gray);
        return true;
    }
    // Only Size is answered, and from the header alone, so a reader learns the dimensions without
    // the held read.
    bool supportsOption(ImageOption option) const override { return option == Size; }
    QVariant option(ImageOption option) const override
    {
        return option == Size ? QVariant(sizeOf(device())) : QVariant();
    }
};

class Plugin : public QImageIOPlugin {
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override
    {
        return format == "held" || (format.isEmpty() && sizeOf(device).isValid()) ? CanRead : Capabilities();
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override
    {
        auto* handler = new Handler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArray("held") : format);
        return handler;
    }
};

QObject* instance()
{
    static Plugin* plugin = new Plugin;
    return plugin;
}

// What a plugin built into a program carries: a small header, then its keys as CBOR.
const QByteArray& metaDataBytes()
{
    // QPluginMetaData points into these bytes, so the static keeps them alive for the whole run.
    static const QByteArray bytes = [] {
        const QPluginMetaData::Header header;
        QByteArray out(reinterpret_cast<const char*>(&header), sizeof header);
        // The keys of a plugin's metadata: 2 its interface, 3 its class, 4 its own data.
        const QCborMap map{{2, QStringLiteral("org.qt-project.Qt.QImageIOHandlerFactoryInterface")},
                           {3, QStringLiteral("HeldPicturesPlugin")},
                           {4, QCborMap{{QStringLiteral("Keys"), QCborArray{QStringLiteral("held")}}}}};
        return out + map.toCborValue().toCbor();
    }();
    return bytes;
}

QPluginMetaData metaData() { return {metaDataBytes().constData(), size_t(metaDataBytes().size())}; }

} // namespace

void install()
{
    // A function-local static runs the registration once, even when install() is called repeatedly
    // or from several threads.
    static const bool installed = [] {
        qRegisterStaticPluginFunction(QStaticPlugin(&instance, &metaData));
        return true;
    }();
    Q_UNUSED(installed);
}

QByteArray picture(QSize size)
{
    QByteArray bytes(kMagic, 4);
    bytes.resize(kHeader);
    qToBigEndian<quint32>(quint32(size.width()), bytes.data() + 4);
    qToBigEndian<quint32>(quint32(size.height()), bytes.data() + 8);
    return bytes + QByteArray(64, 'x');
}

void hold(int waitMs)
{
    QMutexLocker lock(&s_mutex);
    s_held = true;
    s_waitMs = waitMs;
    s_begun = 0;
}

void release()
{
    QMutexLocker lock(&s_mutex);
    s_held = false;
    // wakeAll frees every reader waiting now, and s_held false lets later reads skip the wait.
    s_released.wakeAll();
}

int begun() { return s_begun; }

} // namespace heldpictures
