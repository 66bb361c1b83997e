#!/usr/bin/env bash
# Runs every fuzz target (or those named) of the fuzz preset for SECONDS each (default 300)
# over its seeds and its corpus in build/asan/corpus/<target>, and prints each target's
# executions per second and coverage. Fails on the first finding (the input is left in
# build/asan/findings/<target>/). Build first: cmake --preset fuzz && cmake --build --preset fuzz
#   [FUZZ_JOBS=N] bash scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. bash scripts/fuzz.sh 600 fuzz_kx2
# FUZZ_JOBS runs N targets at once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
shift || true
dir=build/asan/fuzz
[ -d "$dir/seeds" ] || { echo "fuzz.sh: build the fuzz preset first" >&2; exit 2; }
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$dir"/fuzz_*_*; do targets+=("$(basename "$exe")"); done
fi
# One target: its run, and its line (or the finding, with the log's end, and status 1).
fuzz_one() {
  local exe=$1
  exe="${exe#"$dir"/}"
  [ -x "$dir/$exe" ] || exe=$(basename "$(ls "$dir/${exe}"_* | head -1)")
  local seeds="$dir/seeds/${exe%_*}" # fuzz_kx2_first -> seeds/fuzz_kx2
  local corpus="build/asan/corpus/$exe" findings="build/asan/findings/$exe"
  mkdir -p "$corpus" "$findings"
  local log="build/asan/findings/$exe.log"
  if ! "$dir/$exe" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 \
       -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz.sh: $exe found a fault (input in $findings/)" >&2
    return 1
  fi
  local execs cov
  execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1 | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/cov \1 ft \2/p')
  echo "fuzz.sh: $exe ${seconds}s: ${execs} exec/s, ${cov}"
}

# FUZZ_JOBS targets run at once (default 1); each prints its line when it ends.
jobs="${FUZZ_JOBS:-1}"
failed=0
running=0
for exe in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  [ "$failed" -eq 0 ] || break
  fuzz_one "$exe" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
