#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/as-invoking-user.sh
continue_as_invoking_user "$PWD/scripts/test.sh" "$@"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
cmake --preset default
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$(nproc)"
