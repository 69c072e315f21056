#!/usr/bin/env bash
# The X server goes away under the running kavrion (its window shown, the viewer drawing): the
# program ends by itself, without a crash, an abort or a sanitizer report.
# display_gone.sh KAVRION SETUP_FILE
set -uo pipefail
kavrion=$1 setup=$2
work=$(mktemp -d)
xvfb_pid="" kavrion_pid=""
cleanup() {
  [ -n "$kavrion_pid" ] && kill -9 "$kavrion_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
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
export KAVRION_CONFIG_DIR="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$KAVRION_CONFIG_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../lsan.supp:print_suppressions=0"

cd "$(dirname "$setup")/.." || exit 1
"$kavrion" "$setup" 2>"$work/stderr" &
kavrion_pid=$!
# The frame is mapped: the program is up, its viewer drawing into it.
if ! timeout 120 xdotool search --sync --onlyvisible --name '^Kavrion$' >/dev/null; then
  echo "FAIL the frame did not appear"; cat "$work/stderr"; exit 1
fi
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
# Waits for the program's own end; a hang is a failure after two minutes.
for _ in $(seq 1200); do
  kill -0 "$kavrion_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$kavrion_pid" 2>/dev/null; then
  echo "FAIL kavrion did not end when its display went away"; exit 1
fi
wait "$kavrion_pid"
rc=$?
kavrion_pid=""
status=0
if [ "$rc" -ge 128 ]; then
  echo "FAIL kavrion was ended by signal $((rc - 128))"; status=1
fi
if grep -E "double free|corruption|Sanitizer|runtime error|Aborted|Segmentation" "$work/stderr"; then
  echo "FAIL a crash report"; status=1
fi
[ "$status" -eq 0 ] && echo "ok   kavrion ended by itself with status $rc"
[ "$status" -eq 0 ] || tail -n 40 "$work/stderr"
exit $status
