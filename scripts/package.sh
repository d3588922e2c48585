#!/usr/bin/env bash
# Builds the Debian package from the release tree, with CPack (no second
# compile): build/vellisk_<version>_<architecture>.deb, to be installed with
#   apt install ./build/vellisk_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
rm -f build/vellisk_*.deb
cpack --config build/release/CPackConfig.cmake -B build/release/package >/dev/null
cp build/release/package/vellisk_*.deb build/
ls build/vellisk_*.deb
