#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [preset], default "release".
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --preset "$preset" >/dev/null
# One compiler a core: Ninja's default of two more than the cores costs a
# sixth more processor time here (the compilers' precompiled headers and
# page faults contend) and as much more wall time. VELLISK_JOBS sets another
# number.
cmake --build --preset "$preset" --parallel "${VELLISK_JOBS:-$(nproc)}"
