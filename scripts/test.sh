#!/usr/bin/env bash
# Checks the formatting, builds every preset and runs all tests: the three editions in one tree, then the sanitizers,
# then every fuzz target for a few seconds over its seeds (scripts/fuzz.sh runs them longer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=$(nproc)
start=$(date +%s)
# Every C++ source follows .clang-format.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.hpp'
else
  find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.hpp' \) -print0
fi | xargs -0 clang-format --dry-run --Werror
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
bash scripts/fuzz.sh 5
echo "test.sh: all presets built and tested in $(( $(date +%s) - start )) s"
