#!/usr/bin/env bash
# The .deb as a workshop's IT installs it: `apt-get install ./kavrion_*.deb` on this machine, then the
# installed checker on an installed example, the installed program on an X server of its own, and a
# project file opened through the desktop (its MIME type and the menu entry's %f); at the end the
# package is removed again, with whatever apt installed for it, so the machine is left as it was.
# Skips (exit 77) where it cannot run: not root, no apt, no Xvfb/gio, or a kavrion package already
# installed (that installation is not ours to replace).
# Usage: apt_install_test.sh BUILD_DIR
set -uo pipefail
build=$1
skip() { echo "SKIP $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "not root"
command -v apt-get >/dev/null && command -v dpkg-query >/dev/null || skip "no apt"
command -v Xvfb >/dev/null && command -v gio >/dev/null && command -v xdotool >/dev/null \
  && command -v dbus-run-session >/dev/null || skip "no Xvfb, gio, xdotool or dbus-run-session"
if dpkg-query -W -f '${Status}' kavrion 2>/dev/null | grep -q 'install ok'; then
  skip "a kavrion package is installed already"
fi

scratch=$(mktemp -d /tmp/kavrion-apt-test-XXXXXX)
failures=0
pids=()
installed=()
xvfb_pid=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ "${#installed[@]}" -gt 0 ]; then
    apt-get purge -y -qq -o DPkg::Lock::Timeout=120 "${installed[@]}" >"$scratch/remove.log" 2>&1 \
      || { echo "FAIL apt-get purge"; cat "$scratch/remove.log"; failures=$((failures + 1)); }
  fi
  rm -rf "$scratch"
}
trap 'cleanup' EXIT
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >/dev/null || { echo "FAIL cpack"; exit 1; }
deb=$(echo "$scratch"/pkg/kavrion_*.deb)
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB, $(dpkg-deb -c "$deb" | wc -l) entries"

# What apt would install: the package and the dependencies this machine lacks; all of it goes again.
mapfile -t installed < <(apt-get install -s -qq "$deb" 2>/dev/null | awk '/^Inst /{print $2}')
check "apt would install kavrion (${installed[*]})" bash -c "printf '%s\n' ${installed[*]} | grep -qx kavrion"
if ! apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >"$scratch/install.log" 2>&1; then
  echo "FAIL apt-get install"; cat "$scratch/install.log"; exit 1
fi
check "dpkg knows kavrion as installed" bash -c "dpkg-query -W -f '\${Status}' kavrion | grep -q 'install ok installed'"
for f in /usr/bin/kavrion /usr/bin/kavrion-check /usr/lib/kavrion/libfraxion.so \
         /usr/share/applications/kavrion.desktop /usr/share/mime/packages/kavrion.xml \
         /usr/share/icons/hicolor/scalable/apps/kavrion.svg /usr/share/kavrion/examples/mill.ini; do
  check "installed: $f" test -e "$f"
done
check "the system's MIME database knows .sim files" \
  grep -q 'application/x-kavrion-project:\*\.sim' /usr/share/mime/globs2

export ASAN_OPTIONS=detect_leaks=0 # the installed build may be a sanitizer build; its exit is not tested here
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share
export KAVRION_CONFIG_DIR=$scratch/config XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$HOME" "$KAVRION_CONFIG_DIR" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_DATA_DIRS LD_LIBRARY_PATH QT_QPA_PLATFORM

out=$(cd /usr/share/kavrion && kavrion-check run examples/mill.ini --save-project "$scratch/teil.sim") && rc=0 || rc=$?
check "installed kavrion-check runs an installed example (exit $rc)" test "$rc" -le 1
check "report with machining times" grep -q '^Bearbeitungszeiten' <<<"$out"
check "a project saved by the checker" test -s "$scratch/teil.sim"

exec 8>"$scratch/display"
Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
# Until it has written its number or has ended, however long a loaded machine takes.
while [ ! -s "$scratch/display" ] && kill -0 "$xvfb_pid" 2>/dev/null; do sleep 0.05; done
[ -s "$scratch/display" ] || { echo "FAIL Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

window_of() { # window_of PID: true once the process shows its main window "Kavrion", false if it ends first
  while kill -0 "$1" 2>/dev/null; do
    w=$(xdotool search --pid "$1" --name '^Kavrion$' 2>/dev/null | head -n1)
    [ -n "$w" ] && return 0
    sleep 0.2
  done
  return 1
}

# Started as the menu entry starts it.
/usr/bin/kavrion >"$scratch/kavrion.log" 2>&1 &
pids+=($!)
check "kavrion starts and shows its main window" window_of "${pids[-1]}"
kill "${pids[-1]}" 2>/dev/null

# A double click on a project: the desktop looks up the type and the entry, and starts kavrion with it.
check "the desktop finds the type of a .sim file" \
  bash -c "gio info -a standard::content-type '$scratch/teil.sim' | grep -q application/x-kavrion-project"
dbus-run-session -- gio open "$scratch/teil.sim" >"$scratch/gio.log" 2>&1
opened=""
for _ in $(seq 150); do
  for p in $(pgrep -x kavrion); do
    if tr '\0' '\n' </proc/"$p"/cmdline 2>/dev/null | grep -qx "$scratch/teil.sim"; then opened=$p; fi
  done
  [ -n "$opened" ] && break
  sleep 0.2
done
check "gio open starts kavrion with the project" test -n "$opened"
if [ -n "$opened" ]; then
  pids+=("$opened")
  check "kavrion opened from the project shows its main window" window_of "$opened"
  [ -n "${KAVRION_APT_SHOT:-}" ] && { sleep 4; import -window root "$KAVRION_APT_SHOT"; }
  kill "$opened" 2>/dev/null
fi
[ -n "$opened" ] || cat "$scratch/gio.log"

# Removed again: nothing of the package is left.
pkgs=("${installed[@]}")
installed=()
apt-get purge -y -qq -o DPkg::Lock::Timeout=120 "${pkgs[@]}" >"$scratch/remove.log" 2>&1
check "apt-get purge" test $? -eq 0
check "no kavrion program left" test ! -e /usr/bin/kavrion -a ! -e /usr/bin/kavrion-check
check "dpkg no longer knows kavrion (purged)" bash -c "! dpkg-query -W kavrion >/dev/null 2>&1"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
