#!/usr/bin/env bash
# Installs what is needed, builds, starts the local demo back-end on loopback and runs the
# app against it; the back-end stops when the app exits.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default -DMERIVO_BUILD_TESTS=OFF
cmake --build --preset default -j "$(nproc)"
run_dir="${MERIVO_RUN_DIR:-$HOME/.local/share/merivo-demo}"
mkdir -p "$run_dir/app" "$run_dir/backend"
backend=build/tools/demo-backend/merivo-demo-backend
endpoint="http://127.0.0.1:8080/wsapi.php"
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -x "$backend" ]; then
  log="$run_dir/backend/console.log"
  : > "$log"
  "$backend" --port 0 --data-dir "$run_dir/backend" > "$log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do grep -q '^listening on' "$log" && break; sleep 0.1; done
  port=$(sed -n 's/^listening on \([0-9]*\).*/\1/p' "$log" | head -1)
  endpoint="http://127.0.0.1:${port}/wsapi.php"
  grep '^demo seller:' "$log" || true
  echo "SMS codes appear in $log"
fi
base="${endpoint%/wsapi.php}"
cat > "$run_dir/config.json" <<JSON
{
  "endpoint": "$endpoint",
  "attachments_base": "$base/scm/attached/",
  "payment_notify_base": "$base",
  "gift_picture_url": "$base/scm/attached/gift.png",
  "wechat_open_api_base": "$base/wxapi"
}
JSON
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: running under Xvfb"
  xvfb-run -a build/src/app/merivo --config "$run_dir/config.json" --data-dir "$run_dir/app"
else
  build/src/app/merivo --config "$run_dir/config.json" --data-dir "$run_dir/app"
fi
