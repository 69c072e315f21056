#!/usr/bin/env bash
# The editor's end-to-end check: the real kavrion on its own Xvfb with a session and an accessibility
# bus. run.sh KAVRION SCRIPT SHOTS_DIR EXAMPLES_DIR
set -euo pipefail
kavrion=$1 script=$2 shots=$3 examples=$4
mkdir -p "$shots"
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 8> "$work/display"
Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export KAVRION_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/run" E2E_WORK="$work"
mkdir -p "$KAVRION_CONFIG_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset QT_QPA_PLATFORM
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
  sleep 0.5
  "$0" "$@"
  rc=$?
  kill $bus 2>/dev/null || true
  exit $rc' "$py" "$script" "$kavrion" "$shots" "$examples"
