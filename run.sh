#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the desktop program on the
# example setup (or on the setup file given). `./run.sh check` and the checker's own subcommands
# (`./run.sh run ...`, `dump`, `open`, `tools`, `tol`) run the checker instead.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRION_TESTS=OFF >/dev/null
checker=0
case "${1:-}" in
  check) shift; checker=1 ;;
  run|open|dump|tools|tol) checker=1 ;;
esac
if [ $checker -eq 1 ]; then
  cmake --build "$build" --target kavrion-check
  if [ $# -gt 0 ]; then
    exec "$build/tools/kavrion-check" "$@"
  fi
  "$build/tools/kavrion-check" run examples/mill.ini || [ $? -eq 1 ] # 1: the example shows error conditions
  exit 0
fi
cmake --build "$build" --target kavrion
if [ -z "${DISPLAY:-}" ]; then
  echo "kavrion needs an X display; without one: xvfb-run ./run.sh, or the checker: ./run.sh check" >&2
  exit 1
fi
exec "$build/gui/kavrion" "${1:-examples/mill.ini}"
