#!/usr/bin/env bash
# Remakes the golden references after an intended change of the pictures.
# Usage: tests/golden/regenerate.sh BUILD_DIR
set -euo pipefail
capture="$1/tools/vexlit-capture/vexlit-capture"
refs="$(dirname "$0")/refs"
"$capture" --size 320x180 --time 5 --out "$refs/dial_5s.png"
"$capture" --size 320x180 --time 16.5 --out "$refs/flash_16_5s.png"
"$capture" --size 320x180 --time 140 --out "$refs/tree_140s.png"
"$capture" --size 320x180 --time 153.5 --out "$refs/fade_153_5s.png"
