#!/usr/bin/env bash
# vexlit-capture at sizes of other shapes than 16:9: the picture is the 16:9 capture of the
# same width or height, centred between black bars (within a level or two of a channel: the
# picture's offset moves where the rasteriser's arithmetic rounds, and may tip a pixel on a
# thin stroke's edge: at most one in ten thousand may differ more); with --aspect the mode's
# pixels are drawn for the screen's shape, close to the square-pixel capture of that shape
# scaled to the mode. A bad --aspect is refused with one line.
# Usage: letterbox_test.sh VEXLIT_CAPTURE
set -u
capture=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

shoot() {  # time, output, arguments...
    local t=$1 out=$2
    shift 2
    "$capture" "$@" --time "$t" -o "$out" 2>/dev/null || fail "capture $* at $t s"
}
differing() { compare -fuzz 1% -metric AE "$1" "$2" null: 2>&1 | sed 's/ .*//'; }
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
brightest() { convert "$1" -format '%[fx:maxima.r+maxima.g+maxima.b]' info:; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# The text at 25 s, the trees over their bands at 110 s, the signature at 150 s: each reaches
# the picture's edges.
for t in 25 110 150; do
    # size, the picture's size, its offset
    for case in "1024x768 1024x576 0 96" "2560x1080 1920x1080 320 0" "1081x1920 1081x608 0 656"; do
        read -r size picture x y <<<"$case"
        shoot "$t" "$work/whole.png" --size "$size"
        shoot "$t" "$work/alone.png" --size "$picture"
        convert "$work/whole.png" -crop "$picture+$x+$y" +repage "$work/picture.png"
        n=$(differing "$work/picture.png" "$work/alone.png")
        w=${picture%x*}
        [ "$n" -le $((w * ${picture#*x} / 10000)) ] || fail "$size at $t s: the picture differs from the $picture capture in $n pixels"
        # The bars: the whole frame with the picture blacked out is black.
        convert "$work/whole.png" -fill black -draw "rectangle $x,$y $((x + ${picture%x*} - 1)),$((y + ${picture#*x} - 1))" \
            "$work/bars.png"
        [ "$(brightest "$work/bars.png")" = 0 ] || fail "$size at $t s: the bars are not black"
    done
    # A 1024x768 mode on a 16:9 screen fills the mode; squeezed back to square pixels it is
    # the 16:9 capture, and much closer to it than the square-pixel frame is.
    shoot "$t" "$work/screen.png" --size 1024x768 --aspect 16:9
    shoot "$t" "$work/wide.png" --size 1366x768
    convert "$work/wide.png" -resize '1024x768!' "$work/wide_squeezed.png"
    shoot "$t" "$work/square.png" --size 1024x768
    near=$(rmse "$work/screen.png" "$work/wide_squeezed.png")
    far=$(rmse "$work/square.png" "$work/wide_squeezed.png")
    less "$near" 0.05 && less "$near" "$(awk -v f="$far" 'BEGIN { print f / 3 }')" ||
        fail "--aspect 16:9 at $t s: RMSE $near against the squeezed 16:9 capture ($far for square pixels)"
done

for bad in 16x9 0:9 16: 4:3x 16385:9; do
    "$capture" --size 64x36 --aspect "$bad" --time 1 -o "$work/bad.png" >/dev/null 2>"$work/err"
    code=$?
    [ $code = 2 ] && head -1 "$work/err" | grep -q "^vexlit-capture: --aspect .*'$bad'" ||
        fail "--aspect $bad: exit $code, $(head -1 "$work/err")"
    [ -e "$work/bad.png" ] && fail "--aspect $bad left an output"
done
echo "letterbox test: 1024x768, 2560x1080 and 1081x1920 show the 16:9 capture between black bars;" \
    "--aspect 16:9 draws 1024x768 for a 16:9 screen; bad shapes are refused"
