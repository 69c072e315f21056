#!/usr/bin/env bash
# The installed program, from `cmake --install` into a prefix that is then moved elsewhere (the
# library must be found relative to the programs), or from the .deb unpacked into a fresh root.
# Usage: package_test.sh install|deb BUILD_DIR
set -euo pipefail
mode=$1 build=$2
scratch=$(mktemp -d /tmp/kavrion-package-test-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

case $mode in
install)
  cmake --install "$build" --prefix "$scratch/first" >/dev/null
  mv "$scratch/first" "$scratch/moved"
  usr=$scratch/moved
  ;;
deb)
  cpack --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >/dev/null
  deb=$(echo "$scratch"/pkg/kavrion_*.deb)
  check "one package named kavrion" test "$(dpkg-deb -f "$deb" Package)" = kavrion
  depends=$(dpkg-deb -f "$deb" Depends)
  check "dependencies computed from the binaries: $depends" grep -q 'libc6 (>=' <<<"$depends"
  check "dependency on the PNG library" grep -q 'libpng16' <<<"$depends"
  if command -v apt-get >/dev/null; then
    # apt resolves the package's dependencies against this system without installing anything.
    check "apt accepts the package" bash -c "apt-get install -s -qq \"$deb\" >/dev/null"
  fi
  dpkg -x "$deb" "$scratch/root"
  usr=$scratch/root/usr
  ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac

check "kavrion-check installed" test -x "$usr/bin/kavrion-check"
check "kavrion-setup is not part of an installation" test ! -e "$usr/bin/kavrion-setup"
check "library in its private folder" test -f "$usr/lib/kavrion/libfraxion.so"
check "icon in the hicolor theme" test -f "$usr/share/icons/hicolor/scalable/apps/kavrion.svg"
check "MIME type of project files" grep -q 'pattern="\*.sim"' "$usr/share/mime/packages/kavrion.xml"
check "RUNPATH relative to the program" \
  bash -c "readelf -d '$usr/bin/kavrion-check' | grep -q 'RUNPATH.*\\\$ORIGIN/../lib/kavrion'"

# The checker runs from its installed place on an installed example, with no library path set.
out=$(cd "$usr/share/kavrion" && env -u LD_LIBRARY_PATH "$usr/bin/kavrion-check" run examples/mill.ini) && rc=0 || rc=$?
check "installed kavrion-check runs an installed example (exit $rc)" test "$rc" -le 1
check "report with machining times" grep -q '^Bearbeitungszeiten' <<<"$out"
check "the example's errors are listed" grep -q 'Leerfahrt' <<<"$out"

if [ -x "$usr/bin/kavrion" ]; then
  entry=$usr/share/applications/kavrion.desktop
  check "menu entry for the program" grep -q '^Name=Kavrion$' "$entry"
  check "menu entry says what it is in English and in German" \
    grep -q '^Comment\[de\]=NC-Programme prüfen und simulieren$' "$entry"
  check "menu entry opens project files" grep -q '^MimeType=application/x-kavrion-project;$' "$entry"
fi
if [ -f "$usr/share/kavrion/manual/index.html" ]; then
  check "menu entry for the manual" grep -q '^Name=Kavrion Handbuch$' "$usr/share/applications/kavrion-handbuch.desktop"
  check "the manual in English beside the German one" test -f "$usr/share/kavrion/manual/en/index.html"
fi

# Man pages render without a warning of groff or man; the completion and, with the program, the
# metainfo and the menu entries are installed and valid.
for page in kavrion kavrion-check kavrion-setup; do
  file=$usr/share/man/man1/$page.1
  check "man page $page installed" test -s "$file"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null || echo "man failed")
  check "man page $page renders without warnings${warnings:+: $warnings}" test -z "$warnings"
done
check "bash completion for kavrion-check" grep -q 'complete -F _kavrion_check kavrion-check' \
  "$usr/share/bash-completion/completions/kavrion-check"
if [ -x "$usr/bin/kavrion" ]; then
  metainfo=$usr/share/metainfo/org.example.kavrion.metainfo.xml
  check "metainfo valid" appstreamcli validate --no-net --pedantic "$metainfo"
  check "metainfo launches the menu entry" grep -q '<launchable type="desktop-id">kavrion.desktop</launchable>' "$metainfo"
  for entry in "$usr"/share/applications/*.desktop; do
    check "menu entry $(basename "$entry") valid" desktop-file-validate "$entry"
  done
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
