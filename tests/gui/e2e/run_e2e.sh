#!/usr/bin/env bash
# Runs one end-to-end script against the real kavrion on its own X server, session bus and
# accessibility bus, so that it needs no desktop: run_e2e.sh KAVRION SCRIPT SHOTS_DIR [ARGS...]
set -euo pipefail
kavrion=$1 script=$2 shots=$3
shift 3
mkdir -p "$shots"
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the descriptor.
exec 8> "$work/display"
Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
# Until it has written its number or has ended, however long a loaded machine takes.
while [ ! -s "$work/display" ] && kill -0 "$xvfb_pid" 2>/dev/null; do
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export KAVRION_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/run" E2E_WORK="$work"
mkdir -p "$KAVRION_CONFIG_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The scripts find controls by their German names: German unless a script asks for another language.
export KAVRION_LANG="${KAVRION_LANG:-de}"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset QT_QPA_PLATFORM

# Debian's own Python carries the accessibility bindings.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
# Not exec: the trap above must still stop the X server when the script ends.
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
  # The program asks the session bus for the accessibility bus at start: it must have an owner by then.
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"; do
    kill -0 $bus 2>/dev/null || break
    sleep 0.05
  done
  "$0" "$@"
  rc=$?
  kill $bus 2>/dev/null || true
  exit $rc' "$py" "$script" "$kavrion" "$shots" "$@"
