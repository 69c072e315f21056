#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the checker on an example.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRION_TESTS=OFF >/dev/null
cmake --build "$build" --target kavrion-check
if [ $# -gt 0 ]; then
  exec "$build/tools/kavrion-check" "$@"
fi
"$build/tools/kavrion-check" run examples/mill.ini || [ $? -eq 1 ] # 1: the example shows error conditions
