#pragma once
// Where CTest's build puts the executable these tests start.
#include <QString>
#include <QtGlobal>

// Empty when not run through CTest (MERIVO_BINARY_DIR unset).
inline QString builtAppPath() {
    const QString binDir = qEnvironmentVariable("MERIVO_BINARY_DIR");
    return binDir.isEmpty() ? QString() : binDir + QStringLiteral("/src/app/merivo");
}
