#!/usr/bin/env bash
# The demo beam's snapshot series rendered by vellisk and by matplotlib, side by side:
#
#     bench/side-by-side/run.sh [RUNS]
#
# Both draw the 40 trajectories of examples/ growing step by step and write a
# JPEG (810x683 pixels, quality 90) every 5 steps: 161 files each. Each run
# times both as whole processes, start-up, reading and writing included; the
# best of RUNS (default 5) counts: on a shared machine single runs vary by a
# tenth or more. It also shows the time per snapshot early and late in the
# series, which should not grow as the trails do. Then a beam of 10,000
# generated files: vellisk --render against numpy.loadtxt merely loading them
# (SIDE_BY_SIDE_BEAM_ONLY=1 runs only this row).
# VELLISK_BINARY picks another build of the program; by default build/release
# is built as needed.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}

# Debian's Python, with python3-matplotlib and python3-pil.
if ! /usr/bin/python3 -c 'import matplotlib, PIL, numpy' 2>/dev/null; then
  echo "matplotlib, Pillow or numpy missing: run scripts/install-deps.sh" >&2
  exit 1
fi
vellisk=${VELLISK_BINARY:-build/release/src/app/vellisk}
if [ -z "${VELLISK_BINARY:-}" ]; then
  [ -f build/release/build.ninja ] || cmake --preset release >/dev/null
  cmake --build --preset release --target vellisk >/dev/null
fi

exec /usr/bin/python3 bench/side-by-side/compare.py "$vellisk" "$runs" examples/*.dat
