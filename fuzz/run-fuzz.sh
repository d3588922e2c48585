#!/usr/bin/env bash
# Builds the reader fuzzer and runs it: fuzz/run-fuzz.sh SECONDS [extra libFuzzer options]
# New inputs go to build/fuzz/corpus/reader (kept between runs, never committed);
# the fixtures in tests/data/reader and the long numbers in fuzz/seeds seed it. A finding is saved under
# build/fuzz/artifacts/ and makes the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run-fuzz.sh SECONDS [libFuzzer options]}
shift

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_reader --parallel "${VELLISK_JOBS:-2}"

corpus=build/fuzz/corpus/reader
artifacts=build/fuzz/artifacts/
mkdir -p "$corpus" "$artifacts"

# Leak checks would only report Qt's own one-time allocations.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  build/fuzz/fuzz/fuzz_reader \
    -max_total_time="$seconds" \
    -max_len=16384 \
    -dict=fuzz/reader.dict \
    -artifact_prefix="$artifacts" \
    -print_final_stats=1 \
    "$@" \
    "$corpus" tests/data/reader fuzz/seeds
