#!/usr/bin/env bash
# Builds the fuzzers and runs them: fuzz/run-fuzz.sh SECONDS [extra libFuzzer options]
# SECONDS is shared among the targets: the .dat reader gets its half, the
# four readers of many-particle files (tables, LAMMPS dumps, XYZ, H5MD) an
# eighth each; the reader runs beside the other four, so the whole run takes
# half of SECONDS. The fuzzers are part of the sanitizer tree (build/sanitize, clang),
# built here if that tree has not built them yet. New inputs go to
# build/sanitize/fuzz/corpus/<target> (kept between runs, never committed);
# the reader is seeded by the fixtures in tests/data/reader and the long
# numbers in fuzz/seeds, the others by fuzz/seeds-formats/<format>. A finding
# is saved under build/sanitize/fuzz/artifacts/ and makes the script exit
# non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run-fuzz.sh SECONDS [libFuzzer options]}
shift

targets=(fuzz_reader fuzz_table fuzz_dump fuzz_xyz fuzz_h5md)
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target "${targets[@]}" --parallel "${VELLISK_JOBS:-2}"

tree=build/sanitize/fuzz
artifacts=$tree/artifacts/
mkdir -p "$artifacts"

# Leak checks would only report Qt's own one-time allocations.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# fuzz TARGET SECONDS DICT SEEDS...
fuzz() {
  local target=$1 time=$2 dict=$3
  shift 3
  local corpus=$tree/corpus/${target#fuzz_}
  mkdir -p "$corpus"
  "$tree/$target" \
    -max_total_time="$time" \
    -max_len=16384 \
    -dict="$dict" \
    -artifact_prefix="$artifacts" \
    -print_final_stats=1 \
    "${extra[@]}" \
    "$corpus" "$@"
}

extra=("$@")
share=$(( seconds / 8 > 0 ? seconds / 8 : 1 ))
# Two lanes at once, one a core: the .dat reader for its half of the time,
# and the four other readers one after another for theirs. Each target
# gets the seconds it would get alone; the lanes end together.
fuzz fuzz_reader $(( seconds - 4 * share > 0 ? seconds - 4 * share : 1 )) fuzz/reader.dict tests/data/reader fuzz/seeds \
  > "$tree/fuzz_reader.log" 2>&1 &
reader=$!
status=0
for format in table dump xyz; do
  [ "$status" -ne 0 ] || fuzz "fuzz_$format" "$share" fuzz/formats.dict "fuzz/seeds-formats/$format" || status=$?
done
# The HDF5 library's own allocations from a damaged size fail, as they
# would outside the sanitizer, instead of ending the run.
[ "$status" -ne 0 ] || ASAN_OPTIONS="$ASAN_OPTIONS:allocator_may_return_null=1" \
  fuzz fuzz_h5md "$share" fuzz/h5md.dict fuzz/seeds-formats/h5md || status=$?
reader_status=0
wait "$reader" || reader_status=$?
cat "$tree/fuzz_reader.log"
[ "$reader_status" -eq 0 ] || exit "$reader_status"
exit "$status"
