#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [preset], default "release".
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
