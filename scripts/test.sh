#!/usr/bin/env bash
# Checks the formatting, builds every preset and runs all tests: the three editions in one tree, then
# the sanitizer tree (clang: the first edition's tests and every fuzz target, the game compiled once
# for both), then every fuzz target for a few seconds over its seeds (scripts/fuzz.sh runs them
# longer).
# Prints each phase's time. JOBS overrides the parallelism (default: the cores). Under CI=true
# (.ci/run) a warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs="${JOBS:-$(nproc)}"
werror=OFF
[ "${CI:-}" = true ] && werror=ON
# Transparent huge pages for every allocation of this run, where the machine lets root set them:
# the compilers spend a third of their time less on page faults. The old setting comes back at the
# end.
thp=/sys/kernel/mm/transparent_hugepage/enabled
if [ -w "$thp" ] && old_thp=$(grep -o '\[[a-z]*\]' "$thp" | tr -d '[]') && [ "$old_thp" != always ]; then
  echo always >"$thp" 2>/dev/null && trap 'echo "$old_thp" >"$thp" 2>/dev/null || true' EXIT
fi
start=$(date +%s)
phases=()
phase() { # phase NAME COMMAND...: runs the command and records its time
  local name=$1 t0
  shift
  t0=$(date +%s)
  "$@"
  phases+=("$(printf '%-16s %5d s' "$name" $(($(date +%s) - t0)))")
  echo "test.sh: ${phases[-1]}"
}
format_check() { # every C++ source follows .clang-format
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.hpp'
  else
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.hpp' \) -print0
  fi | xargs -0 -P "$jobs" -n 50 clang-format --dry-run --Werror
}
phase format format_check
phase default-build eval 'cmake --preset default -DQR_WERROR=$werror >/dev/null && cmake --build --preset default -j "$jobs"'
phase default-tests ctest --preset default -j "$jobs"
phase asan-build eval 'cmake --preset asan -DQR_WERROR=$werror >/dev/null && cmake --build --preset asan -j "$jobs"'
phase asan-tests ctest --preset asan -j "$jobs"
phase fuzz-run env FUZZ_JOBS="$jobs" bash scripts/fuzz.sh 5
printf 'test.sh: %s\n' "${phases[@]}"
echo "test.sh: all presets built and tested in $(($(date +%s) - start)) s"
