#!/usr/bin/env bash
# Runs one fuzz target for a given number of seconds:
#     scripts/fuzz.sh <settings|rewriter|parameters|search> <seconds>
# Installs clang and libFuzzer when missing (only this script needs them), builds the target
# with AddressSanitizer and UBSan into ./build-fuzz, and fuzzes from the seed corpus in
# fuzz/corpus/<target>. New inputs it finds go to build-fuzz/corpus/<target>; an input that
# breaks a property or crashes is written to build-fuzz/artifacts/<target>/ — copy it into
# fuzz/regressions/<target>/ with a name saying what it shows, and the ordinary test suite
# replays it from then on.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
targets=(settings rewriter parameters search)

if [[ $# -ne 2 || ! " ${targets[*]} " =~ " $1 " || ! "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 <${targets[*]// /|}> <seconds>" >&2
  exit 2
fi
target="$1"
seconds="$2"

packages=(
  build-essential cmake ninja-build ccache
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev
  clang-14 libclang-rt-14-dev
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

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DERP_FUZZ=ON -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target "fuzz_$target"

corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
# Qt must not look for a display, and leaks of the process's own statics are no finding.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
inputs=("$corpus" "$root/fuzz/corpus/$target")
if [[ -d "$root/fuzz/regressions/$target" ]]; then inputs+=("$root/fuzz/regressions/$target"); fi
exec "$build/bin/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "${inputs[@]}"
