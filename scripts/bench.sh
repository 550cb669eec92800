#!/usr/bin/env bash
# Builds every benchmark (Release, in ./build, as setup.sh configures it), runs each one and
# prints one table of what they measured: absolute figures, the ratio against the baseline
# measured in the same run, the goal, and "ok" or "ABOVE GOAL". Exits non-zero when any ratio
# is above its goal, or a benchmark fails or measures nothing.
#
#   scripts/bench.sh [NAME ...]     only the named benchmarks (e.g. resolve_bench)
#
# Each benchmark prints its results as lines "@result<TAB>label<TAB>measured<TAB>baseline<TAB>
# unit<TAB>ratio<TAB>goal" (see bench/BenchSupport.h); its whole output is kept in
# build/bench/NAME.log. Timings on a shared machine are noisy: this is not part of .ci/run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

names=("$@")
if ((${#names[@]} == 0)); then
  for source in "$root"/bench/*_bench.cpp; do names+=("$(basename "$source" .cpp)"); done
fi

BUILD_BENCHMARKS=ON "$root/scripts/setup.sh" "${names[@]}"

export QT_QPA_PLATFORM=offscreen
results="$(mktemp)"
trap 'rm -f "$results"' EXIT
failed=0
for name in "${names[@]}"; do
  log="$build/bench/$name.log"
  echo "== $name" >&2
  if ! "$build/bench/$name" >"$log" 2>&1; then
    echo "$name: exited with an error (see $log)" >&2
    failed=1
  fi
  # The benchmark library colours its own lines; a colour reset may open a result line.
  plain="$(sed $'s/\x1b\\[[0-9;]*m//g' "$log")"
  if ! grep -q $'^@result\t' <<<"$plain"; then
    echo "$name: printed no result (see $log)" >&2
    failed=1
  fi
  grep $'^@result\t' <<<"$plain" | sed "s/^@result/$name/" >>"$results" || true
done

echo
awk -F'\t' '
  BEGIN {
    printf "| %s | %s | %s | %s | %s | %s |\n", "Benchmark", "Measured", "Baseline", "Ratio", "Goal", "Result"
    printf "|---|---|---|---|---|---|\n"
    above = 0
  }
  {
    # $1 program, $2 label, $3 measured, $4 baseline, $5 unit, $6 ratio, $7 goal
    if ($6 == "nan" || $3 <= 0 || $4 <= 0) { verdict = "NOT MEASURED"; above = 1 }
    else if ($6 + 0 <= $7 + 0) verdict = "ok"
    else { verdict = "ABOVE GOAL"; above = 1 }
    printf "| %s: %s | %s %s | %s %s | %.2f | %.2f | %s |\n", $1, $2, $3, $5, $4, $5, $6, $7, verdict
  }
  END { exit above }
' "$results" || failed=1

exit "$failed"
