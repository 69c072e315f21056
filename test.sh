#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVRION_SANITIZE=ON -DKAVRION_BENCH=OFF >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
# The fuzz targets for a short time each (libFuzzer needs Clang); KAVRION_FUZZ=0 skips them.
if [ "${KAVRION_FUZZ:-1}" != 0 ]; then
  bash scripts/fuzz.sh
fi
