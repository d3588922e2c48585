#!/usr/bin/env bash
# Installs what is missing (as root, or through sudo), then, as the invoking
# user, builds and starts the program with the demo beam listed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
. scripts/invoking-user.sh
scripts/build.sh release
exec build/release/src/app/vellisk examples/*.dat "$@"
