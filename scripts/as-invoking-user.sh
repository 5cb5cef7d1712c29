# Sourced by the scripts once the packages are in. Started through sudo, the rest runs as the
# user who called sudo: the build and the app's data are theirs, and the browser engine keeps
# its sandbox (as root it cannot have one). Started as root without sudo (CI), it stays root.
# Usage: continue_as_invoking_user "$PWD/scripts/<this script>" "$@"
continue_as_invoking_user() {
  [ "$(id -u)" -eq 0 ] || return 0
  [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] || return 0
  id -u "$SUDO_USER" >/dev/null 2>&1 || return 0
  # A folder that user cannot write to (or a build left by root) stays root's.
  if ! runuser -u "$SUDO_USER" -- test -w . ||
     { [ -e build ] && ! runuser -u "$SUDO_USER" -- test -w build; }; then
    echo "$SUDO_USER cannot write to $PWD or its build folder: building and running as root"
    return 0
  fi
  echo "Building and running as $SUDO_USER"
  exec runuser -u "$SUDO_USER" -- "$@"
}
