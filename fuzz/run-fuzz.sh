#!/usr/bin/env bash
# Builds the fuzzers and runs them: fuzz/run-fuzz.sh SECONDS [extra libFuzzer options]
# The targets run in VELLISK_FUZZ_LANES lanes side by side (default 2, one a
# core), each lane its targets one after another, each target for an equal
# share, so that the whole run takes half of SECONDS. Every target runs its
# share whatever another finds. The fuzzers are part of the sanitizer tree
# (build/sanitize, clang), built here if that tree has not built them yet.
# New inputs go to build/sanitize/fuzz/corpus/<target> (kept between runs,
# never committed); the .dat reader is seeded by the fixtures in
# tests/data/reader and the long numbers in fuzz/seeds, the others by
# fuzz/seeds-formats/<target>. A finding (a crash, a failed check, an input
# that takes more than VELLISK_FUZZ_TIMEOUT seconds, default 10) is saved
# under build/sanitize/fuzz/artifacts/ and makes the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run-fuzz.sh SECONDS [libFuzzer options]}
shift

# target, dictionary, seed folders
targets=(
  "fuzz_reader fuzz/reader.dict tests/data/reader fuzz/seeds"
  "fuzz_table fuzz/formats.dict fuzz/seeds-formats/table"
  "fuzz_table_rows fuzz/formats.dict fuzz/seeds-formats/table_rows"
  "fuzz_dump fuzz/formats.dict fuzz/seeds-formats/dump"
  "fuzz_xyz fuzz/formats.dict fuzz/seeds-formats/xyz"
  "fuzz_h5md fuzz/h5md.dict fuzz/seeds-formats/h5md"
  "fuzz_frames fuzz/formats.dict fuzz/seeds-formats/frames"
)
names=()
for t in "${targets[@]}"; do names+=("${t%% *}"); done
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target "${names[@]}" --parallel "${VELLISK_JOBS:-2}"

tree=build/sanitize/fuzz
artifacts=$tree/artifacts/
mkdir -p "$artifacts"

# Leak checks would only report Qt's own one-time allocations.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

lanes=${VELLISK_FUZZ_LANES:-2}
(( lanes > ${#targets[@]} )) && lanes=${#targets[@]}
share=$(( seconds * lanes / 2 / ${#targets[@]} ))
(( share > 0 )) || share=1

# fuzz TARGET DICT SEEDS...: its log in $tree/TARGET.log
fuzz() {
  local target=$1 dict=$2
  shift 2
  local corpus=$tree/corpus/${target#fuzz_} asan=$ASAN_OPTIONS
  mkdir -p "$corpus"
  # The HDF5 library's own allocations from a damaged size fail, as they
  # would outside the sanitizer, instead of ending the run.
  [ "$target" != fuzz_h5md ] || asan="$asan:allocator_may_return_null=1"
  ASAN_OPTIONS=$asan "$tree/$target" \
    -max_total_time="$share" \
    -max_len=16384 \
    -timeout="${VELLISK_FUZZ_TIMEOUT:-10}" \
    -dict="$dict" \
    -artifact_prefix="$artifacts" \
    -print_final_stats=1 \
    "${extra[@]}" \
    "$corpus" "$@" > "$tree/$target.log" 2>&1
}

extra=("$@")
pids=()
for (( lane = 0; lane < lanes; ++lane )); do
  (
    status=0
    for (( i = lane; i < ${#targets[@]}; i += lanes )); do
      # shellcheck disable=SC2086 # the entry's words are its arguments
      fuzz ${targets[i]} || status=1
    done
    exit "$status"
  ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
for name in "${names[@]}"; do
  echo "== $name"
  tail -n 25 "$tree/$name.log"
done
exit "$status"
