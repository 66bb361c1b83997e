#!/usr/bin/env bash
# Builds the program and runs its main job headless on the sample disc, with the frame report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target qrta_405
./build/default/qrta_405 --headless --frames "${FRAMES:-300}" --stats "$@"
