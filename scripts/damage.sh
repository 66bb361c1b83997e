#!/usr/bin/env bash
# Damages every member of the title's pack, the first play stage's pack (row 94 of the first
# edition) and the common motion pack on copies of the sample disc, in a fixed set of ways (cut
# at four lengths, a word that is no number or the largest float written, a bit flipped, three
# places each), runs the stage headless for each and prints the count per outcome (exit status,
# refusal line). Fails on any run that does not end with status 0 or that a sanitizer reports.
# The suite runs a fixed few of these (DamageE2E.RefusedMemberLeavesTheStageRunning).
# Build the edition's executable and end-to-end tests first (any preset, asan too).
#   [QR_DAMAGE_JOBS=N] [QR_DAMAGE_FRAMES=N] bash scripts/damage.sh [BUILD_DIR] [EDITION]
#   e.g. QR_DAMAGE_JOBS=2 bash scripts/damage.sh build/asan first
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
edition="${2:-first}"
exe="$build/tests/qr_e2e_$edition"
[ -x "$exe" ] || { echo "damage.sh: build $exe first" >&2; exit 2; }
exec "$exe" --gtest_also_run_disabled_tests --gtest_filter='DamageE2E.DISABLED_Sweep'
