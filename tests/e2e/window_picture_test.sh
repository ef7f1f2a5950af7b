#!/usr/bin/env bash
# The window tests' picture check (window_picture.sh) as a table: screenshots stood in by
# frames made here, the show's own from vexlit-capture. The opening with its dial passes; a
# window cleared to the opening's grey, to black or to white fails, and so does the opening's
# first frame, its bare background, for as long as it stays bare.
# Usage: window_picture_test.sh VEXLIT_CAPTURE
set -u
capture=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/window_picture.sh"
source "$(dirname "$0")/check_table.sh"
size=1280x984
id=stand-in
# The screenshot is whatever $shot holds, at once.
import() { cp "$shot" "$3"; }
sleep() { :; }
fail() { echo "$*"; exit 1; }

frames=$work/frames
mkdir "$frames"
"$capture" --time 0.5 --size $size -o "$frames/opening.png" >/dev/null || { echo "FAIL: vexlit-capture failed"; exit 1; }
"$capture" --time 0 --size $size -o "$frames/bare.png" >/dev/null || { echo "FAIL: vexlit-capture failed"; exit 1; }
grey=$(convert "$frames/bare.png" -format '%[pixel:p{0,0}]' info:)
convert -size $size "xc:$grey" "$frames/grey.png"
convert -size $size xc:black "$frames/black.png"
convert -size $size xc:white "$frames/white.png"

#   frame | passes
for row in "opening 1" "bare 0" "grey 0" "black 0" "white 0"; do
    read -r name passes <<<"$row"
    shot=$frames/$name.png
    judge "the $name frame" "$passes" expect_picture "$name"
done
[ $status -eq 0 ] && echo "window picture test: the opening passes; grey, black, white and the bare background fail"
exit $status
