#pragma once
// Runs work in a child process whose files may not grow past `limitBytes` (RLIMIT_FSIZE, with
// SIGXFSZ ignored so a write past it fails with EFBIG instead of killing the process), as
// writes fail on a full disk. Returns 1 when work returned true, 0 when it returned false,
// -1 when the child could not run or died.
#include <QtGlobal>
#include <functional>

int runWithFileSizeLimit(qint64 limitBytes, const std::function<bool()>& work);

// The same limit on this process for the scope's lifetime (only the soft limit is lowered,
// so it can be raised back).
class FileSizeLimitScope {
public:
    explicit FileSizeLimitScope(qint64 limitBytes);
    ~FileSizeLimitScope();
    FileSizeLimitScope(const FileSizeLimitScope&) = delete;
    FileSizeLimitScope& operator=(const FileSizeLimitScope&) = delete;

private:
    quint64 m_previous;
    void (*m_previousHandler)(int);
};
