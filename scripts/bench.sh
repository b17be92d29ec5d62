#!/usr/bin/env bash
# Builds and runs every benchmark under build/bench, then writes one summary table (name,
# figure, floor, ratio, target) to standard output and to build/bench-summary.md.
# Benchmarks that need a database start a private PostgreSQL cluster themselves.
#   scripts/bench.sh                    all of them
#   scripts/bench.sh bench_grid ...     only these programs
# Each program prints, after its own table, lines "BENCH <name> <figure_ms> <floor_ms|-> <target|->";
# its whole output goes to build/bench-logs/<program>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${SKM_BUILD_DIR:-build}"
SUMMARY="$BUILD_DIR/bench-summary.md"
LOGS="$BUILD_DIR/bench-logs"

if [ $# -gt 0 ]; then
  programs=("$@")
else
  programs=()
  for f in bench/bench_*.cpp; do programs+=("$(basename "$f" .cpp)"); done
fi
bash scripts/build.sh "${programs[@]}"

# Private servers only: a shared one would measure the other users too.
unset SKM_TEST_PGHOST SKM_TEST_PGPORT SKM_TEST_PGSUPERUSER SKM_TEST_PGPASSWORD
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

mkdir -p "$LOGS"
lines=()
failed=()
for p in "${programs[@]}"; do
  exe="$BUILD_DIR/bench/$p"
  [ -x "$exe" ] || { failed+=("$p (not built)"); continue; }
  echo "== $p" >&2
  if "$exe" >"$LOGS/$p.log" 2>&1; then :; else failed+=("$p (exit $?)"); fi
  while IFS= read -r l; do lines+=("$l"); done < <(grep -ao 'BENCH [^[:cntrl:]]*' "$LOGS/$p.log" || true)
done

{
  echo "# Benchmarks $(date '+%Y-%m-%d %H:%M')"
  echo
  echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
  echo "Figures and floors are wall-clock milliseconds per operation, measured in the same run."
  echo
  echo "| Benchmark | Figure (ms) | Floor (ms) | Ratio | Target |"
  echo "|---|---:|---:|---:|---|"
  for l in "${lines[@]}"; do
    read -r _ name figure floor target <<<"$l"
    if [ "$floor" = "-" ]; then
      ratio="-"
    else
      ratio=$(awk -v a="$figure" -v b="$floor" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    fi
    printf '| %s | %.1f | %s | %s | %s |\n' "$name" "$figure" \
      "$([ "$floor" = "-" ] && echo - || printf '%.1f' "$floor")" "$ratio" "$target"
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo
    for f in "${failed[@]}"; do echo "Failed: $f (see $LOGS)"; done
  fi
} | tee "$SUMMARY"

[ ${#failed[@]} -eq 0 ]
