#!/usr/bin/env bash
# Contact sheets of the show under docs/sheets/: show.png, one frame every 2 s (at 0.5, 2.5, …
# 152.5 s), and row-NN.png for each timeline row alone, 16 frames spread evenly over its span.
# Usage: tools/sheets.sh BUILD_DIR [ROW...]     (no rows: the whole show and every row)
set -euo pipefail
build=${1:?usage: tools/sheets.sh BUILD_DIR [ROW...]}
shift
capture="$build/tools/vexlit-capture/vexlit-capture"
[ -x "$capture" ] || { echo "sheets: no vexlit-capture in $build (build it first)" >&2; exit 1; }
out="$(cd "$(dirname "$0")/.." && pwd)/docs/sheets"
mkdir -p "$out"
size=640x360
rows=$("$capture" --list-rows | cut -d' ' -f1)
for row in "$@"; do
    printf '%s\n' "$rows" | grep -qx "$row" || { echo "sheets: no timeline row '$row'" >&2; exit 1; }
done

if [ $# -eq 0 ]; then
    echo "sheets: the whole show -> $out/show.png"
    "$capture" --size $size --sheet --step 2 --from 0.5 --to 152.5 --out "$out/show.png"
fi
"$capture" --list-rows | while read -r row start end; do
    if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$row"; then continue; fi
    # Frames at the middle of each sixteenth of the span: never at the very start, where
    # nothing is drawn on yet, nor at the end, where the row is gone.
    read -r from to step < <(awk -v s="$start" -v e="$end" \
        'BEGIN { d = (e - s) / 16; printf "%.6f %.6f %.6f\n", s + d / 2, e - d / 2, d }')
    name=$(printf 'row-%02d.png' "$row")
    echo "sheets: row $row ($start to $end s) -> $out/$name"
    "$capture" --size $size --row "$row" --sheet --step "$step" --from "$from" --to "$to" --out "$out/$name" \
        </dev/null
done
