#!/usr/bin/env bash
# vexlit-capture from the outside: bad arguments fail with one line and leave nothing behind;
# a still, a sheet and a short video come out with the asked sizes, the same pixels each time.
# Usage: capture_cli_test.sh VEXLIT_CAPTURE
set -u
capture=$1
work=$(mktemp -d)
trap 'umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Each bad call: a failure (exit 1, one line) or a usage error (exit 2, one line and then the
# usage), the line naming the tool, and no output file of any name, hidden ones included.
bad() {
    local out=$1
    shift
    "$capture" "$@" >/dev/null 2>"$work/err"
    local code=$?
    case $code in
    1) [ "$(wc -l <"$work/err")" -eq 1 ] || fail "'$*' printed: $(cat "$work/err")" ;;
    2) sed -n 2p "$work/err" | grep -q '^usage: ' || fail "'$*' gave no usage: $(cat "$work/err")" ;;
    *) fail "'$*' exited $code: $(cat "$work/err")" ;;
    esac
    head -1 "$work/err" | grep -q '^vexlit-capture: ' || fail "'$*' printed: $(cat "$work/err")"
    ls -A "$work" | grep -v '^err$' | grep -q "$(basename "$out")" && fail "'$*' left $(ls -A "$work")"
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
bad "$work/odd.mp4" --size 641x361 --from 10 --to 10.2 --fps 10 -o "$work/odd.mp4"
bad "$work/x.mp4" --from 10 --to 10.2 --fps 10 -o "$work/$(printf 'x%.0s' {1..1011}).mp4"
grep -q 'File name too long' "$work/err" || fail "no reason for the long name: $(cat "$work/err")"
bad "$work/x.mp4" --from 10 --to 10.2 --fps 10 -o /dev/null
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
    ls -A "$work" | grep -q '^\.' && fail "a temporary file was left: $(ls -A "$work")"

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
    ls -A "$work" | grep -q '^\.' && fail "a temporary file was left: $(ls -A "$work")"
fi
if command -v ffmpeg >/dev/null; then
    # Names a shell would read as commands, quotes, options or protocols are only names.
    mkdir "$work/names"
    names=("x';touch INJECTED;'.mp4" "it's.mp4" "-lead.mp4" 'a b$(touch INJECTED).mp4' $'new\nline.mp4'
        'pipe:x.mp4' '|cat.mp4' '"; touch INJECTED; ".mp4')
    for name in "${names[@]}"; do
        (cd "$work/names" && "$capture" --size 32x18 --from 10 --to 10.2 --fps 10 -o "$name" 2>"$work/err") ||
            fail "video named '$name': $(cat "$work/err")"
        [ -s "$work/names/$name" ] || fail "no video named '$name': $(ls -A "$work/names")"
    done
    shopt -s nullglob dotglob
    made=("$work/names"/*)
    shopt -u nullglob dotglob
    [ "${#made[@]}" -eq "${#names[@]}" ] || fail "names made more files: $(ls -A "$work/names")"

    # An encoder that stops early is reported in one line with its own last message, and its
    # temporary files go; SIGPIPE does not end the capture.
    mkdir "$work/fake" "$work/early"
    printf '#!/bin/sh\necho "starting" >&2\necho "fake: cannot take these frames" >&2\nexit 3\n' >"$work/fake/ffmpeg"
    chmod +x "$work/fake/ffmpeg"
    for sound in --no-audio ""; do
        PATH="$work/fake:$PATH" "$capture" --size 320x180 --from 10 --to 12 --fps 30 $sound -o "$work/early/v.mp4" \
            2>"$work/err"
        code=$?
        [ $code -eq 1 ] || fail "an encoder that stopped early gave exit $code: $(cat "$work/err")"
        [ "$(grep -v '^soundtrack: ' "$work/err")" = "vexlit-capture: cannot encode $work/early/v.mp4: $work/fake/ffmpeg exited with code 3: fake: cannot take these frames" ] ||
            fail "early stop reported as: $(cat "$work/err")"
        [ -z "$(ls -A "$work/early")" ] || fail "an early stop left $(ls -A "$work/early")"
    done

    # Interrupted mid-video by any signal that ends a tool (a closed terminal and quit too),
    # with the encoder waiting on its pipe: the encoder is ended and both temporary files go.
    ulimit -c 0
    for signal in INT TERM HUP QUIT; do
        printf '#!/bin/sh\necho $$ >"%s"\nexec sleep 60\n' "$work/fake.pid" >"$work/fake/ffmpeg"
        # Job control, so that the background job does not start with SIGINT ignored.
        set -m
        PATH="$work/fake:$PATH" "$capture" --size 320x180 --from 10 --to 12 --fps 30 -o "$work/early/v.mp4" \
            2>/dev/null &
        pid=$!
        set +m
        for _ in $(seq 100); do
            [ "$(ls -A "$work/early" | wc -l)" -eq 2 ] && [ -s "$work/fake.pid" ] && break
            sleep 0.1
        done
        [ "$(ls -A "$work/early" | wc -l)" -eq 2 ] || fail "no temporary video and soundtrack: $(ls -A "$work/early")"
        sleep 0.2
        kill -$signal $pid
        wait $pid
        code=$?
        [ $code -eq $((128 + $(kill -l $signal))) ] || fail "SIG$signal ended the capture with $code"
        [ -z "$(ls -A "$work/early")" ] || fail "SIG$signal left $(ls -A "$work/early")"
        kill -0 "$(cat "$work/fake.pid")" 2>/dev/null && fail "SIG$signal left the encoder running"
        rm -f "$work/fake.pid"
    done
    # A background job without job control starts with SIGINT ignored, and so it stays.
    PATH="$work/fake:$PATH" "$capture" --size 320x180 --from 10 --to 12 --fps 30 -o "$work/early/v.mp4" 2>/dev/null &
    pid=$!
    for _ in $(seq 100); do
        [ "$(ls -A "$work/early" | wc -l)" -eq 2 ] && [ -s "$work/fake.pid" ] && break
        sleep 0.1
    done
    kill -INT $pid
    sleep 0.3
    kill -0 $pid 2>/dev/null || fail "an ignored SIGINT ended the capture"
    kill -TERM $pid
    wait $pid
    [ -z "$(ls -A "$work/early")" ] || fail "SIGTERM after an ignored SIGINT left $(ls -A "$work/early")"
fi
[ -e "$work/names/INJECTED" ] || [ -e INJECTED ] && fail "a name ran as a command"

# A disk that fills while ffmpeg writes: ffmpeg meets it only at the trailer, and the capture
# must not take the truncated file for a video. Needs root to mount the small tmpfs.
if command -v ffmpeg >/dev/null && mkdir "$work/full" && mount -t tmpfs -o size=8k tmpfs "$work/full" 2>/dev/null; then
    "$capture" --size 640x360 --from 10 --to 14 --fps 30 --no-audio -o "$work/full/v.mp4" 2>"$work/err"
    code=$?
    [ $code -eq 1 ] && grep -q "^vexlit-capture: cannot encode $work/full/v.mp4: .*No space left on device" "$work/err" ||
        fail "a video onto a full disk: $code $(cat "$work/err")"
    grep -q '\.v\.mp4\.' "$work/err" && fail "the message names the temporary file: $(cat "$work/err")"
    [ -z "$(ls -A "$work/full")" ] || fail "a full disk kept $(ls -A "$work/full")"
else
    echo "capture CLI: no full disk to encode onto (mounting a small tmpfs needs root)"
fi
echo "capture CLI: errors, still, rows, sheet, video, names, early stops and signals as expected"
