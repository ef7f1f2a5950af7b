#!/usr/bin/env bash
# vexlit-audio and vexlit-song from the command line: export, check, render, dump, and the
# one-line errors that leave no output behind.
#   song_tools_test.sh VEXLIT_AUDIO VEXLIT_SONG SONG_SOURCE BUILT_SONG_BIN
set -uo pipefail
audio=$1 song=$2 source=$3 built=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# export writes the embedded stream, which is the one the build compiled.
"$audio" export -o "$work/song.bin" || fail "export"
cmp -s "$work/song.bin" "$built" || fail "export differs from the compiled song"

out=$("$audio" check "$work/song.bin") || fail "check of the built-in stream"
[[ $out == *"a valid song of 48421 bytes: 152.0 s at 120 bpm and 44100 Hz, 9 devices, 9 patterns (3433 events), 9 tracks" ]] \
  || fail "check summary: $out"

# A broken stream: one line naming the byte, non-zero exit.
head -c 30000 "$work/song.bin" > "$work/cut.bin"
err=$("$audio" check "$work/cut.bin" 2>&1 >/dev/null); status=$?
[ $status -ne 0 ] || fail "check accepted a truncated stream"
[[ $err == "vexlit-audio: $work/cut.bin: byte "[0-9]*", "*": "* ]] || fail "check error: $err"
[ "$(echo "$err" | wc -l)" -eq 1 ] || fail "check error is not one line"
err=$("$audio" render --song "$work/cut.bin" -o "$work/cut.wav" 2>&1); status=$?
[ $status -ne 0 ] && [ ! -e "$work/cut.wav" ] || fail "render of a broken song left output or succeeded"

# render: F = trunc(length x rate) stereo frames, the speed on stderr as one line into a pipe
# and a bar redrawn in place on a terminal.
printf 'song tempo 120 rate 44100 length 2.5\ndevice s synth\nphrase f\n  A4 _ . C5\npattern p\n  0: f*4\n%s\n' \
  'track t gain 1 chain s pattern p' > "$work/tiny.song"
"$song" build "$work/tiny.song" --blocks "$work" -o "$work/tiny.bin" || fail "build of a small song"
err=$("$audio" render --song "$work/tiny.bin" --workers 1 -o "$work/tiny.wav" 2>&1) || fail "render"
[ "$(stat -c %s "$work/tiny.wav")" -eq $((44 + 110250 * 4)) ] || fail "render length"
[[ $err == "render: 2.5 s of song in "*"x real time" ]] || fail "render summary: $err"
[ "$(echo "$err" | wc -l)" -eq 1 ] || fail "render printed more than one line into a pipe"
[[ $err != *$'\r'* ]] || fail "render drew a progress bar into a pipe"
if command -v script >/dev/null; then
  script -qec "'$audio' render --song '$work/tiny.bin' -o '$work/tty.wav'" /dev/null > "$work/tty.txt"
  grep -q $'\r''render \[' "$work/tty.txt" || fail "no progress bar on a terminal"
fi
"$audio" render --workers 0 -o "$work/x.wav" 2>/dev/null && fail "render took --workers 0"

# dump reads like the source: the header, the devices by name, the hook bar as written.
"$audio" dump > "$work/dump.txt" || fail "dump"
grep -qx "song tempo 120 rate 44100 length 152.0          # 48421 bytes" "$work/dump.txt" || fail "dump header"
grep -q "^device d8 sampler          # 18070 bytes of GSM 6.10 (278 blocks)" "$work/dump.txt" || fail "dump sampler"
grep -q "^  glide_time 0.28$" "$work/dump.txt" || fail "dump parameter by name"
grep -qx "  22: D5 _ _ _ _ _ _ _ | _ _ _ _ ~E5 _ _ _" "$work/dump.txt" || fail "dump of the hook's slide"
grep -q "^  75: .*\^A2+A3+F3+G3+E3" "$work/dump.txt" || fail "dump of the note-offs alone"
grep -qx "track t7 gain 0.22972 chain d2 d3 pattern p7" "$work/dump.txt" || fail "dump track"
grep -qx "track t8 gain 1 pattern p8 inputs t0 t1 t2 t3 t4 t5 t6 t7          # the master" "$work/dump.txt" \
  || fail "dump master"
grep -qx "  D5 _ _ _ _ _ _ _ | _ _ _ _ ~E5 _ _ _" "$source" || fail "the source's hook no longer matches"

"$audio" frobnicate 2>/dev/null && fail "unknown command accepted"

# vexlit-song: the built-in source compiles to the same bytes; errors name file and line.
"$song" figures "$source" | tail -1 | grep -qx "all patterns: 1714 note-ons, 1719 note-offs" || fail "figures"
printf 'song tempo 120 rate 44100 length 8.0\nphrase f\n  C4 H4\n' > "$work/bad.song"
err=$("$song" build "$work/bad.song" --blocks "$work" -o "$work/bad.bin" 2>&1); status=$?
[ $status -ne 0 ] && [ ! -e "$work/bad.bin" ] || fail "build of a bad source succeeded or left output"
[[ $err == "vexlit-song: $work/bad.song:3: 'H4' is not a note"* ]] || fail "build error: $err"

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "song tools: all checks passed"
