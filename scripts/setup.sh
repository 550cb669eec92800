#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages, only those missing) and builds the
# project in Release into ./build: everything, or only the targets named as arguments. Safe to
# run again: it only does what is left to do. The build folder is always configured the same
# way, so that building for the product and building for the tests share every object.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

packages=(
  build-essential cmake ninja-build ccache
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libsodium-dev pkgconf
  # Qt Charts' CMake package needs Qt OpenGL's, which its Debian package does not pull in
  qt6-charts-dev libqt6opengl6-dev
  libgtest-dev libbenchmark-dev
  libxlsxwriter-dev unzip
  fonts-liberation fonts-wine poppler-utils xvfb xauth
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Paths under the repository reach ccache relative to it, so every clone shares one cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# The sanitizer build carries debug information, which would make ccache hash the build
# folder's path: a clone in another folder would then miss every object and build cold.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# Warnings are errors in CI; elsewhere a folder keeps what it was configured with, so that a
# run or a benchmark after a CI build does not recompile everything with other flags.
werror=()
if [[ "${CI:-}" == "true" ]]; then
  werror=(-DWARNINGS_AS_ERRORS=ON)
elif [[ ! -f "$build/CMakeCache.txt" ]]; then
  werror=(-DWARNINGS_AS_ERRORS=OFF)
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${werror[@]}" \
  -DBUILD_TESTING="${BUILD_TESTING:-ON}" -DBUILD_BENCHMARKS="${BUILD_BENCHMARKS:-ON}" \
  -DSANITIZE="${SANITIZE:-OFF}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
