#!/usr/bin/env bash
# vexlit-capture from the outside: bad arguments fail with one line and leave nothing behind;
# a still, a sheet and a short video come out with the asked sizes, the same pixels each time.
# Usage: capture_cli_test.sh VEXLIT_CAPTURE
set -u
capture=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Each bad call: non-zero exit, exactly one line on stderr, no output file of any name.
bad() {
    local out=$1
    shift
    "$capture" "$@" >/dev/null 2>"$work/err"
    local code=$?
    [ $code -ne 0 ] || fail "'$*' exited 0"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "'$*' printed: $(cat "$work/err")"
    ls "$work" | grep -v '^err$' | grep -q "$(basename "$out")" && fail "'$*' left $(ls "$work")"
    return 0
}
bad "$work/a.png" --size 0x720 --time 1 --out "$work/a.png"
bad "$work/a.png" --size 12by7 --time 1 --out "$work/a.png"
bad "$work/a.png" --time 154.5 --out "$work/a.png"
bad "$work/a.png" --time -1 --out "$work/a.png"
bad "$work/a.png" --time one --out "$work/a.png"
bad "$work/a.png" --time 1
bad "$work/a.png" --time 1 --sheet --step 1 --out "$work/a.png"
bad "$work/a.png" --row 37 --time 1 --out "$work/a.png"
bad "$work/a.png" --bogus --out "$work/a.png"
bad "$work/none/a.png" --time 1 --out "$work/none/a.png"
bad "$work/s.png" --sheet --step 0 --out "$work/s.png"
bad "$work/v.mp4" --from 10 --to 5 --fps 30 --out "$work/v.mp4"
bad "$work/v.mp4" --from 0 --to 1 --fps 0 --out "$work/v.mp4"
bad "$work/v.mp4" --size 16x16 --from 0.01 --to 0.02 --fps 1 --out "$work/v.mp4"
# A driver without GLSL 4.30 cannot run the shaders: the tool says so instead of drawing black.
MESA_GL_VERSION_OVERRIDE=4.3COMPAT MESA_GLSL_VERSION_OVERRIDE=420 bad "$work/a.png" --time 1 --out "$work/a.png"
grep -q 'GLSL 4.30' "$work/err" || fail "no word of the old GLSL: $(cat "$work/err")"
if PATH=/nonexistent "$capture" --from 0 --to 1 --fps 10 --out "$work/v.mp4" 2>"$work/err"; then
    fail "video without ffmpeg exited 0"
fi
grep -q ffmpeg "$work/err" || fail "no word of the missing ffmpeg: $(cat "$work/err")"

size() { identify -format '%wx%h' "$1"; }
"$capture" --size 200x100 --time 5 --out "$work/a.png" 2>/dev/null || fail "still"
"$capture" --size 200x100 --time 5 --out "$work/b.png" 2>/dev/null || fail "second still"
[ "$(size "$work/a.png")" = "200x100" ] || fail "still size $(size "$work/a.png")"
cmp -s "$work/a.png" "$work/b.png" || fail "the same still differs between two runs"
"$capture" --size 200x100 --row 0 --time 5 --out "$work/row.png" 2>/dev/null || fail "--row still"
"$capture" --size 200x100 --row 33 --time 5 --out "$work/other.png" 2>/dev/null || fail "--row 33 still"
cmp -s "$work/a.png" "$work/row.png" || fail "row 0 alone differs from the show at 5 s, where only it is active"
cmp -s "$work/a.png" "$work/other.png" && fail "row 33 alone draws the dial at 5 s"

"$capture" --size 160x90 --sheet --step 2 --from 0 --to 6 --out "$work/sheet.png" 2>"$work/progress" ||
    fail "sheet"
grep -q '4/4 frames' "$work/progress" || fail "no progress shown: $(cat "$work/progress")"
# Into a pipe the progress is one summary line, not a redrawn bar.
[ "$(wc -l <"$work/progress")" -eq 1 ] && ! grep -q $'\r' "$work/progress" || fail "bar drawn into a pipe"
[ -s "$work/sheet.png" ] || fail "no sheet"

if command -v ffmpeg >/dev/null; then
    "$capture" --size 160x90 --from 1 --to 2 --fps 10 --out "$work/v.mp4" 2>/dev/null || fail "video"
    frames=$(ffprobe -v error -select_streams v -count_frames -show_entries stream=nb_read_frames,width,height -of csv=p=0 "$work/v.mp4")
    [ "$frames" = "160,90,11" ] || fail "video stream $frames, expected 160,90,11"
    ls "$work" | grep -q part && fail "a temporary file was left: $(ls "$work")"

    # The soundtrack: the song as heard at the frames' times, the same bytes every run.
    "$capture" --size 32x18 --from 15 --to 17 --fps 10 --out "$work/s1.mp4" 2>/dev/null || fail "video with sound"
    "$capture" --size 32x18 --from 15 --to 17 --fps 10 --out "$work/s2.mp4" 2>/dev/null || fail "second video"
    cmp -s "$work/s1.mp4" "$work/s2.mp4" || fail "the same video with sound differs between two runs"
    streams=$(ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 "$work/s1.mp4" | tr '\n' ' ')
    [ "$streams" = "h264 aac,44100,2 " ] || fail "streams: $streams"
    # The drop lands at 16 s, one second into the clip: the kick's lows rise there, over the
    # count-in's held chord.
    ffmpeg -loglevel error -i "$work/s1.mp4" -vn "$work/s1.wav" || fail "decoding the soundtrack"
    lows() { sox "$work/s1.wav" -n trim "$1" 0.4 lowpass 120 stats 2>&1 | awk '/RMS lev dB/ {print ($4 == "-inf" ? -200 : int($4))}'; }
    before=$(lows 0.5) after=$(lows 1.05)
    [ $((after - before)) -ge 4 ] || fail "the drop is not at 16 s: lows at $before dB before, $after dB after"
    "$capture" --size 32x18 --from 15 --to 17 --fps 10 --no-audio --out "$work/n.mp4" 2>/dev/null || fail "--no-audio"
    [ "$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$work/n.mp4")" = "video" ] ||
        fail "--no-audio video carries sound"
    ls "$work" | grep -q part && fail "a temporary file was left: $(ls "$work")"
fi
echo "capture CLI: errors, still, rows, sheet and video as expected"
