#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the program.
# Quick when everything is already there: apt is only consulted for missing packages.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config lld
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-svg-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n locales-all
  fonts-dejavu-core fonts-noto-cjk fonts-arphic-ukai fonts-arphic-uming
  xvfb xauth xdotool imagemagick librsvg2-bin
  libturbojpeg0-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  clang-14 libclang-rt-14-dev
  python3-matplotlib python3-numpy python3-dev pybind11-dev python3-pytest python3-nbconvert python3-ipykernel python3-tqdm
  zlib1g-dev libzstd-dev zstd libhdf5-dev libgromacs-dev libnetcdf-dev
  lammps python3-h5py python3-pandas gromacs python3-netcdf4
  ffmpeg
  dpkg-dev devscripts file help2man lintian desktop-file-utils appstream bash-completion
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
