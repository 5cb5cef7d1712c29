/*
 * Lowers the soft RLIMIT_FSIZE so writes past a byte count fail, either in a forked child that
 * reports through its exit status or in this process for a scope's lifetime. Both ignore SIGXFSZ
 * first, so the write fails instead of ending the process. The scope restores the previous soft
 * limit and handler.
 */
#include "support/FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int runWithFileSizeLimit(qint64 limitBytes, const std::function<bool()>& work) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(limitBytes);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    // Exit 0 (work true) gives 1 and exit 1 gives 0, while exit 3 from a refused setrlimit gives
    // -1.
    switch (WEXITSTATUS(status)) {
    case 0:
        return 1;
    case 1:
        return 0;
    default:
        return -1;
    }
}

FileSizeLimitScope::FileSizeLimitScope(qint64 limitBytes) {
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = limit.rlim_cur;
    limit.rlim_cur = rlim_t(limitBytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimitScope::~FileSizeLimitScope() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_previous);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_previousHandler);
}
