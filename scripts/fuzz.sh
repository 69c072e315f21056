#!/usr/bin/env bash
# Builds the fuzz targets with Clang's libFuzzer under AddressSanitizer and UBSan and runs each for a
# short time, seeded with the examples, the test fixtures and the inputs kept in tests/data/fuzz.
# A crash, a sanitizer report, an input that runs longer than the time-out or one that takes more
# memory than the limit is a finding: it is copied to tests/data/fuzz/TARGET/ (where CTest replays
# it from then on) and the script fails.
#   KAVRION_FUZZ_SECONDS  seconds per target (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${KAVRION_FUZZ_SECONDS:-20}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVRION_SANITIZE=ON \
  -DKAVRION_BENCH=OFF >/dev/null
targets=(app_stl_fuzz app_project_fuzz nc_fuzz expression_fuzz engine_part_data_fuzz)
cmake --build "$build" --target "${targets[@]}"

# Seeds per target beside the kept inputs; libFuzzer reads every file of the folders it is given.
seeds_for() {
  case "$1" in
    app_stl_fuzz) echo tests/data/fuzz/app_stl_fuzz ;;
    nc_fuzz) echo tests/data/fuzz/nc_fuzz examples tests/data/dump tests/data/run ;;
    *) echo "tests/data/fuzz/$1" ;;
  esac
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
found=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
  bin="$(find "$build" -name "$t" -type f -perm -u+x | head -n1)"
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  echo "fuzzing $t for ${seconds}s"
  # shellcheck disable=SC2046
  if ! "$bin" "$work/$t/corpus" $(seeds_for "$t") -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2560 -malloc_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$work/$t/findings/" >"$work/$t/log" 2>&1; then
    found=1
    tail -n 60 "$work/$t/log"
  fi
  for f in "$work/$t/findings"/*; do
    [ -e "$f" ] || continue
    found=1
    cp "$f" "tests/data/fuzz/$t/"
    echo "finding kept: tests/data/fuzz/$t/$(basename "$f")"
  done
  grep -E "^stat::number_of_executed_units|^Done" "$work/$t/log" || true
done
exit "$found"
