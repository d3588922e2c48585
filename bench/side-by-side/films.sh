#!/usr/bin/env bash
# Films of the demo beam and of a 300-file beam, a frame every step, MP4 at
# scale 1 and 2: vellisk --render --video against the ffmpeg program encoding
# the same raw frames (the floor) and against matplotlib piping its frames to
# ffmpeg:
#
#     bench/side-by-side/films.sh [RUNS]
#
# The best of RUNS (default 3) counts. VELLISK_BINARY picks another build of
# the program; by default build/release is built as needed.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}

if ! /usr/bin/python3 -c 'import matplotlib' 2>/dev/null || ! command -v ffmpeg >/dev/null; then
  echo "matplotlib or ffmpeg missing: run scripts/install-deps.sh" >&2
  exit 1
fi
vellisk=${VELLISK_BINARY:-build/release/src/app/vellisk}
if [ -z "${VELLISK_BINARY:-}" ]; then
  [ -f build/release/build.ninja ] || cmake --preset release >/dev/null
  cmake --build --preset release --target vellisk >/dev/null
fi

exec /usr/bin/python3 bench/side-by-side/compare_films.py "$vellisk" "$runs"
