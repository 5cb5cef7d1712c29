#include "demo-backend/DiskSync.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex s_observerMutex;
std::function<void(const QString&)> s_observer;

} // namespace

namespace disksync {

bool sync(const QString& path)
{
    // A folder is opened for reading as a file is; its sync puts its entries on disk.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int synced;
    do
        synced = ::fsync(fd);
    while (synced != 0 && errno == EINTR);
    ::close(fd);
    if (synced != 0)
        return false;
    std::function<void(const QString&)> observer;
    {
        const std::lock_guard lock(s_observerMutex);
        observer = s_observer;
    }
    if (observer)
        observer(path);
    return true;
}

void observe(std::function<void(const QString& path)> observer)
{
    const std::lock_guard lock(s_observerMutex);
    s_observer = std::move(observer);
}

} // namespace disksync
