#!/usr/bin/env bash
# vexlit-preview on a private Xvfb server, over a copy of the program sources: the title follows
# the transport keys, the song plays from the seek point, a saved source shows in the picture, and a broken or never-ending source is
# reported while the last good program keeps running.
# Usage: preview_test.sh PREVIEW SEND_KEY PROGRAMS_DIR
set -u
preview=$1
send_key=$2
programs=$3
work=$(mktemp -d)
trap 'kill $preview_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

# -noreset: a server that resets whenever its last client leaves refuses connections meanwhile.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

fail() { echo "FAIL: $*"; echo "--- stderr:"; cat "$work/err.log"; exit 1; }
cp -r "$programs" "$work/programs"
source="$work/programs/wavy_curves.tasm"  # row 11, 32 to 48 s

# The song goes through SDL's disk driver into a file.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
"$preview" --time 140 --rows 11 --size 640x360 --budget 100000 --programs "$work/programs" 2>"$work/err.log" &
preview_pid=$!
for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name '^vexlit-preview' 2>/dev/null | head -n1)
    [ -n "$id" ] && break
    kill -0 $preview_pid 2>/dev/null || fail "the preview ended before its window appeared"
    sleep 0.1
done
[ -n "$id" ] || fail "no preview window appeared"

title() { xdotool getwindowname "$id"; }
# Waits up to 5 s for the title to match the pattern.
expect_title() {
    for _ in $(seq 50); do
        title | grep -Eq "$1" && return 0
        sleep 0.1
    done
    fail "title '$(title)' does not match '$1'"
}

# Playing from 140 s: the song is rendered up to there (over a second, which must not read as
# another seek), and after the stream's one-second buffer it is heard.
heard() { [ -n "$(tr -d '\000' <"$work/audio.raw" 2>/dev/null | head -c 1)" ]; }
for _ in $(seq 200); do heard && break; sleep 0.1; done
heard || fail "no song was heard while playing"
"$send_key" "$id" space
expect_title '^vexlit-preview  14[0-9]\.[0-9]+ s  bar [0-9]+ beat [1-4]  rows none  \[paused\]$'
"$send_key" "$id" Home
expect_title ' 0\.00 s  bar 1 beat 1  rows none  \[paused\]$'
"$send_key" "$id" Next
"$send_key" "$id" Next
"$send_key" "$id" Right
expect_title ' 34\.00 s  bar 18 beat 1  rows 11  \[paused\]$'
"$send_key" "$id" l
expect_title ' 34\.00 s  bar 18 beat 1  rows 11  \[paused\]  \[loop 32-48 s\]$'
"$send_key" "$id" Next
expect_title ' 50\.00 s  bar 26 beat 1  rows none  \[paused\]  \[loop 48-64 s\]$'
"$send_key" "$id" l
"$send_key" "$id" Prior
expect_title ' 34\.00 s  bar 18 beat 1  rows 11  \[paused\]$'

# A saved source lands in the picture: a red background fills the frame.
printf 'PUSH 1\nPUSH 0\nPUSH 0\nPUSH 1\nBG_RGBA\nEND\n' >"$source"
is_red() { awk -v rg="$1" 'BEGIN { split(rg, c, " "); exit !(c[1] > 0.9 && c[2] < 0.1) }'; }
for _ in $(seq 20); do
    sleep 0.25
    import -window "$id" "$work/red.png" || fail "no screenshot"
    red=$(convert "$work/red.png" -format '%[fx:mean.r] %[fx:mean.g]' info:)
    is_red "$red" && break
done
is_red "$red" || fail "the reloaded program is not drawn (mean red, green: $red)"
grep -q 'wavy_curves.tasm: reloaded' "$work/err.log" || fail "no reload reported"

printf 'PUSH 1\nPUSHH 0\nEND\n' >"$source"
expect_title "ERROR .*/wavy_curves\.tasm:2: unknown mnemonic 'PUSHH'; the last good program keeps running$"
printf 'spin:\n    JMP spin\n' >"$source"
expect_title 'ERROR .*/wavy_curves\.tasm: never ends: cut off after [0-9]+ instructions at 32\.000 s'
import -window "$id" "$work/still.png" || fail "no screenshot"
still=$(convert "$work/still.png" -format '%[fx:mean.r]' info:)
awk -v r="$still" 'BEGIN { exit !(r > 0.9) }' || fail "the last good program stopped (mean red $still)"
kill -0 $preview_pid 2>/dev/null || fail "the preview ended"

printf 'PUSH 0\nPUSH 0\nPUSH 1\nPUSH 1\nBG_RGBA\nEND\n' >"$source"
expect_title ' 34\.00 s  bar 18 beat 1  rows 11  \[paused\]$'

# Endless only between 33.9 and 34.1 s, which the trial runs at 32, 40 and 47.9 s miss: the
# frames at 34 s are cut off by the budget, reported, and the window still answers.
cat >"$source" <<'PROGRAM'
    TIME
    PUSH 33.9
    GT
    JZ done
    TIME
    PUSH 34.1
    LT
    JZ done
spin:
    JMP spin
done:
    END
PROGRAM
expect_title ' 34\.00 s  bar 18 beat 1  rows 11  \[paused\]  ERROR row 11: cut off after 100000 instructions$'
grep -q '^row 11: cut off after 100000 instructions at 34\.000 s$' "$work/err.log" || fail "no cut-off reported"
"$send_key" "$id" Right
expect_title ' 36\.00 s  bar 19 beat 1  rows 11  \[paused\]  ERROR row 11'

"$send_key" "$id" Escape
for _ in $(seq 50); do kill -0 $preview_pid 2>/dev/null || break; sleep 0.1; done
wait $preview_pid
code=$?
[ $code -eq 0 ] || fail "Escape: exit code $code"
echo "preview test: transport keys, the song, reload, broken and never-ending sources all behave"
