#!/usr/bin/env bash
# The Wine show test's screenshot check (shot_check.sh) as a table, on frames made here: a
# screenshot 100 s after the window appeared, most of them from a show whose clock stood still
# for a while (the search reaches 1.5 s further back, to a nearly black moment, and to a white
# flash fading through grey before it). The show as it was 0.8 s earlier passes; a black
# window, one cleared to the opening's grey where no flat picture of the show is in reach, and
# the show 40 s earlier fail. The window is small, so that the captures are quick.
# Usage: shot_check_test.sh VEXLIT_CAPTURE
set -u
capture=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
source "$(dirname "$0")/shot_check.sh"
source "$(dirname "$0")/../e2e/check_table.sh"
size=320x246

frames=$work/frames
mkdir "$frames"
"$capture" --time 99.2 --size $size -o "$frames/late.png" >/dev/null &&
    "$capture" --time 60 --size $size -o "$frames/earlier.png" >/dev/null &&
    "$capture" --time 0 --size $size -o "$frames/bare.png" >/dev/null || { echo "FAIL: vexlit-capture failed"; exit 1; }
convert -size $size xc:black "$frames/black.png"
convert -size $size "xc:$(convert "$frames/bare.png" -format '%[pixel:p{0,0}]' info:)" "$frames/grey.png"

#   frame | LATE | passes
for row in "late 1.5 1" "late 0 1" "black 1.5 0" "grey 0 0" "earlier 1.5 0"; do
    read -r name late passes <<<"$row"
    judge "the $name frame, LATE $late" "$passes" expect_matches_capture "$frames/$name.png" 100 "$late"
done
[ $status -eq 0 ] && echo "shot check test: the show 0.8 s late passes; black, grey and the show 40 s earlier fail"
exit $status
