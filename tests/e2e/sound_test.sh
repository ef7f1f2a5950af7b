#!/usr/bin/env bash
# The show with sound, end to end: a private PulseAudio server with a null sink at 48 kHz
# (so the 44.1 kHz song must be converted, not sped up), a private Xvfb server, the show
# started with Enter in its setup dialog (sound is on there by default) and playing to its
# end, and the sink's monitor recorded all the while. The recording must be
# the offline render of the song (cross-correlation at the start and near the end, with the
# lag reported and no drift between them), and the show must exit 0 by itself.
# Usage: sound_test.sh VEXLIT RENDER_SONG CORRELATE
set -u
vexlit=$1
render_song=$2
correlate=$3
work=$(mktemp -d)
xvfb_pid=""
pulse_pid=""
rec_pid=""
cleanup() {
    for pid in $rec_pid $pulse_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

# PulseAudio keeps its state under HOME and XDG_RUNTIME_DIR: both private to this test.
export HOME=$work XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --log-target=stderr \
    -L "module-null-sink sink_name=show rate=48000 channels=2" \
    -L "module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1" >"$work/pulse.log" 2>&1 &
pulse_pid=$!
export PULSE_SERVER=unix:$work/pulse.sock
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(tail -n 5 "$work/pulse.log")"

"$render_song" "$work/reference.raw" || fail "no offline render"

parec -d show.monitor --format=s16le --rate=44100 --channels=2 --raw >"$work/recording.raw" 2>"$work/parec.log" &
rec_pid=$!
sleep 0.5

export SDL_AUDIODRIVER=pulseaudio
started=$(date +%s)
"$vexlit" >"$work/show.log" 2>&1 &
show_pid=$!
dialog_id=""
for _ in $(seq 100); do
    # Mapped windows only: a key sent before the dialog is mapped is lost.
    dialog_id=$(xdotool search --onlyvisible --name '^vexlit 2026 b220$' 2>/dev/null | head -n1)
    [ -n "$dialog_id" ] && break
    kill -0 $show_pid 2>/dev/null || fail "the process ended before its dialog appeared: $(cat "$work/show.log")"
    sleep 0.1
done
[ -n "$dialog_id" ] || fail "no setup dialog appeared"
sleep 0.3
# Straight to the dialog (send_key is built beside render_song), whatever holds the focus.
"$(dirname "$render_song")/send_key" "$dialog_id" Return
for _ in $(seq 2000); do
    kill -0 $show_pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $show_pid 2>/dev/null; then
    kill $show_pid
    fail "the show did not end by itself"
fi
wait $show_pid
code=$?
took=$(( $(date +%s) - started ))
[ $code -eq 0 ] || fail "the show exited with code $code: $(cat "$work/show.log")"
grep -q "no audio output" "$work/show.log" && fail "the show found no audio output: $(cat "$work/show.log")"
[ $took -ge 153 ] || fail "the show ended after $took s, before its 154 s"
sleep 0.5
kill $rec_pid
wait $rec_pid 2>/dev/null
rec_pid=""

"$correlate" "$work/reference.raw" "$work/recording.raw" || fail "the recording is not the song"
echo "sound test: the show played the song with sound and ended by itself with code 0 after $took s"
