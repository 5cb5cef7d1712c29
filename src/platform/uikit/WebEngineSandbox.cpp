/*
 * Decides, before the engine loads, whether it can keep its sandbox. prepare reads the engine's
 * switch and the real user id, and probes user namespaces in a forked child only when neither
 * settles it. reason turns these into a Without value and notice into the stderr line; prepare
 * sets the switch and prints that line once.
 */
#include "platform/uikit/WebEngineSandbox.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace WebEngineSandbox {

Without reason(bool alreadyDisabled, bool root, bool userNamespacesUsable) {
    // An already set switch wins over root, so nothing is printed for what was asked for.
    if (alreadyDisabled)
        return Without::No;
    if (root)
        return Without::AsRoot;
    return userNamespacesUsable ? Without::No : Without::NoUserNamespaces;
}

QString notice(Without why) {
    switch (why) {
    case Without::AsRoot:
        return QStringLiteral("merivo: running as root: the in-app browser runs without its sandbox");
    case Without::NoUserNamespaces:
        return QStringLiteral("merivo: user namespaces are not available: the in-app browser runs "
                              "without its sandbox");
    case Without::No:
        break;
    }
    return {};
}

bool userNamespacesUsable() {
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Only async-signal-safe calls here: the parent may have threads.
        if (unshare(CLONE_NEWUSER) != 0 || unshare(CLONE_NEWPID | CLONE_NEWNET) != 0)
            _exit(1);
        _exit(0);
    }
    int status = 0;
    // A wait cut short by a signal is retried; any other failure counts as unusable.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // Only a child that exited normally with 0 got through both unshare calls.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const bool disabled = qEnvironmentVariableIsSet(kDisableVariable);
    // The engine checks the real user id.
    const bool root = getuid() == 0;
    // The probe forks: spare it when its answer does not matter.
    const bool usable = disabled || root || userNamespacesUsable();
    const Without why = reason(disabled, root, usable);
    if (why == Without::No)
        return;
    qputenv(kDisableVariable, "1");
    std::fprintf(stderr, "%s\n", qPrintable(notice(why)));
    std::fflush(stderr);
}

} // namespace WebEngineSandbox
