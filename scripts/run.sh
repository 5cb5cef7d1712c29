#!/usr/bin/env bash
# Installs what is needed, builds, starts the local demo back-end on loopback and runs the
# app against it; the back-end stops when the app exits.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/as-invoking-user.sh
continue_as_invoking_user "$PWD/scripts/run.sh" "$@"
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
# Demo payment settings: throwaway keys and made-up identifiers made at each run, readable by
# this user only. The merchant key signs the app's Alipay orders; the stand-in key signs what
# the Alipay stand-in answers and tells the demo back-end, which trusts its public half.
keys="$run_dir/keys"
(umask 077; mkdir -p "$keys")
der64() { base64 -w0; }
(umask 077
 openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out "$keys/merchant.pem" 2>/dev/null
 openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out "$keys/standin.pem" 2>/dev/null
 openssl pkey -in "$keys/standin.pem" -pubout -out "$run_dir/backend/alipay_standin_public.pem")
merchant_key=$(openssl pkcs8 -topk8 -nocrypt -in "$keys/merchant.pem" -outform DER | der64)
standin_key=$(openssl pkcs8 -topk8 -nocrypt -in "$keys/standin.pem" -outform DER | der64)
standin_public=$(openssl pkey -in "$keys/standin.pem" -pubout -outform DER | der64)
wechat_app_id="wx$(openssl rand -hex 8)"
wechat_app_secret="$(openssl rand -hex 16)"
wxpay_partner_id="$(( 1000000000 + RANDOM * 30000 + RANDOM ))"
wxpay_partner_key="$(openssl rand -hex 16)"
wxpay_app_key="$(openssl rand -hex 64)"
# The demo back-end plays WeChat's open API with the same values.
(umask 077; cat > "$run_dir/backend/wechat_pay.json" <<JSON
{"wechat_app_id": "$wechat_app_id", "wechat_app_secret": "$wechat_app_secret",
 "wxpay_partner_id": "$wxpay_partner_id", "wxpay_partner_key": "$wxpay_partner_key",
 "wxpay_app_key": "$wxpay_app_key"}
JSON
)
(umask 077; cat > "$run_dir/config.json" <<JSON
{
  "endpoint": "$endpoint",
  "attachments_base": "$base/scm/attached/",
  "payment_notify_base": "$base",
  "gift_picture_url": "$base/scm/attached/gift.png",
  "wechat_open_api_base": "$base/wxapi",
  "installed_apps": "wechat,alipay",
  "wechat_app_id": "$wechat_app_id",
  "wechat_app_secret": "$wechat_app_secret",
  "wxpay_partner_id": "$wxpay_partner_id",
  "wxpay_partner_key": "$wxpay_partner_key",
  "wxpay_app_key": "$wxpay_app_key",
  "alipay_partner": "2088$(openssl rand -hex 6 | tr -dc 0-9 | head -c 12 | sed -e :a -e 's/^.\{0,11\}$/&0/;ta')",
  "alipay_seller": "demo-seller@example.com",
  "alipay_private_key": "$merchant_key",
  "alipay_public_key": "$standin_public",
  "alipay_standin_sign_key": "$standin_key"
}
JSON
)
chmod 600 "$run_dir/config.json"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: running under Xvfb"
  xvfb-run -a build/src/app/merivo --config "$run_dir/config.json" --data-dir "$run_dir/app"
else
  build/src/app/merivo --config "$run_dir/config.json" --data-dir "$run_dir/app"
fi
