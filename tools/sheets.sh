#!/usr/bin/env bash
# Contact sheets of the show under docs/sheets/: show.png, one frame about every 2 s from 0.5 s
# to the end, and row-NN.png for each timeline row alone, 16 frames spread over its span.
# Much of the show repeats with the bar, the beat or the second (bursts that flash on and off
# each bar, strands renewed every 4 s, the dial's hand), so a step of a whole number of
# seconds would catch it at the same phase in every frame: a row seen only while it is off,
# a hand that never turns. The steps are therefore a sixteenth (a thirty-second for the show)
# short of even, and the frames walk through every phase.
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
    "$capture" --size $size --sheet --step 1.9375 --from 0.5 --to 152.5 --out "$out/show.png"
fi
"$capture" --list-rows | while read -r row start end; do
    if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$row"; then continue; fi
    # From the middle of the span's first sixteenth, never at the very start, where nothing is
    # drawn on yet, in 15 steps of fifteen sixteenths of a sixteenth, ending before the end.
    read -r from to step < <(awk -v s="$start" -v e="$end" \
        'BEGIN { d = (e - s) / 16; t = d * 15 / 16; printf "%.6f %.6f %.6f\n", s + d / 2, e - d, t }')
    name=$(printf 'row-%02d.png' "$row")
    echo "sheets: row $row ($start to $end s) -> $out/$name"
    "$capture" --size $size --row "$row" --sheet --step "$step" --from "$from" --to "$to" --out "$out/$name" \
        </dev/null
done
