#!/usr/bin/env bash
# The README's two commands, run one after the other, must configure the build folder the same
# way: a folder configured differently is built again from scratch. The scripts run here with
# stand-ins for cmake, ctest, dpkg-query and the built programs, which record what they were
# asked to do.
set -euo pipefail

source_root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/root/scripts" "$work/stubs" "$work/build/bin"
cp "$source_root"/scripts/*.sh "$work/root/scripts/"
log="$work/calls.log"

stub() { # name, body
  printf '#!/usr/bin/env bash\n%s\n' "$2" > "$work/stubs/$1"
  chmod +x "$work/stubs/$1"
}
stub dpkg-query 'echo "install ok installed"'
stub cmake 'if [[ "$1" == "-S" ]]; then echo "configure ${*:3}" >> "'"$log"'"; else echo "build $*" >> "'"$log"'"; fi'
stub ctest 'echo "ctest" >> "'"$log"'"'
stub nproc 'echo 2'
for program in erpdb erp-host; do
  printf '#!/usr/bin/env bash\nexit 0\n' > "$work/build/bin/$program"
  chmod +x "$work/build/bin/$program"
done

run_both() {
  PATH="$work/stubs:$PATH" BUILD_DIR="$work/build" DEMO_DIR="$work/demo" DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= \
    bash "$work/root/scripts/run.sh" > /dev/null
  PATH="$work/stubs:$PATH" BUILD_DIR="$work/build" bash "$work/root/scripts/test.sh" > /dev/null
}
run_both

configurations="$(grep '^configure' "$log" | sort -u)"
count="$(printf '%s\n' "$configurations" | wc -l)"
if [[ "$count" -ne 1 ]]; then
  echo "FAILED: run.sh and test.sh configure the build differently:"
  printf '%s\n' "$configurations"
  exit 1
fi
if ! grep -q '^build .*--target erp_host' "$log"; then
  echo "FAILED: run.sh does not build the host program:"
  cat "$log"
  exit 1
fi
echo "run.sh and test.sh configure the build alike: $configurations"
