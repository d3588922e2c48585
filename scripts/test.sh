#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless:
# the release build, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, then
# a short fuzz run of the readers, whose fuzzers the sanitizer tree builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/invoking-user.sh
export QT_QPA_PLATFORM=offscreen

scripts/build.sh release
# The release suite runs once; its log gives the summary printed at the end.
# Its GUI tests spend much of their time in the drawings' pauses between
# steps, so it runs three tests at a time; the sanitizer suites keep two
# cores busy with two.
release_log=build/release/release-suite.log
ctest --test-dir build/release --output-on-failure -j3 2>&1 | tee "$release_log"

if [ "${VELLISK_SKIP_SANITIZE:-0}" != 1 ]; then
  scripts/build.sh sanitize
  # Leak checks on, with tests/lsan.supp (set by the tree's tests).
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize --output-on-failure -j2
fi

if [ "${VELLISK_SKIP_TSAN:-0}" != 1 ]; then
  scripts/build.sh tsan
  ctest --test-dir build/tsan -L threaded --output-on-failure -j2
fi

if [ "${VELLISK_SKIP_FUZZ:-0}" != 1 ] && [ -x fuzz/run-fuzz.sh ]; then
  fuzz/run-fuzz.sh 60
fi

# The last word is the release suite's summary line.
sed -n '/^[0-9]*% tests passed/,$p' "$release_log"
