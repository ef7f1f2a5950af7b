#!/usr/bin/env bash
# The show with sound, end to end: a private PulseAudio server with a null sink at 48 kHz
# (so the 44.1 kHz song must be converted, not sped up), a private Xvfb server, the show
# started with Enter in its setup dialog (sound is on there by default) and playing to its
# end, and the sink's monitor recorded all the while. The recording must be the offline render
# of the song, followed second by second over the whole song (follow_song: at one lag, at the
# render's level, no gap and no skip), the show must report no break in its sound, and it must
# exit 0 by itself.
#   --busy N       N busy processes run beside the show (`double`: twice the processors), and
#                  the show runs without the privilege to raise its priority (CAP_SYS_NICE
#                  dropped), so its threads stay at normal priority. The sound must not break
#                  up all the same.
#   --cpus LIST    pins the show and the busy processes to those processors
#   --server-ends  the sound server is ended 60 s into the show, which must say so, go on
#                  silently and still end on time
#   --driver NAME  SDL's audio driver (pulseaudio unless given); with alsa, ALSA's default
#                  device is its PulseAudio plugin, into the same private server; with
#                  pipewire, the server is PipeWire (with its session manager on a private
#                  bus, and its PulseAudio server for the sink and the recorder)
#   --window WxH   the show is started by its flags in a window of that size, not by its dialog
# Usage: sound_test.sh VEXLIT RENDER_SONG FOLLOW_SONG [--busy N] [--cpus LIST] [--server-ends] [--driver NAME]
#                      [--window WxH]
set -u
vexlit=$1
render_song=$2
follow_song=$3
shift 3
busy=0
pin=()
server_ends=0
driver=pulseaudio
window=""
while [ $# -gt 0 ]; do
    case "$1" in
        --busy) busy=$2; [ "$busy" = double ] && busy=$((2 * $(nproc))); shift 2 ;;
        --cpus) pin=(taskset -c "$2"); shift 2 ;;
        --server-ends) server_ends=1; shift ;;
        --driver) driver=$2; shift 2 ;;
        --window) window=$2; shift 2 ;;
        *) echo "FAIL: unknown option $1"; exit 1 ;;
    esac
done
work=$(mktemp -d)
xvfb_pid=""
pulse_pid=""
rec_pid=""
busy_pids=""
pipewire_pids=""
cleanup() {
    for pid in $busy_pids $rec_pid $pulse_pid $pipewire_pids $xvfb_pid; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# -noreset: a server that resets whenever its last client leaves refuses connections while it
# does, and the probes below (xdotool) come and go while the show starts.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

# PulseAudio keeps its state under HOME and XDG_RUNTIME_DIR: both private to this test.
export HOME=$work XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Beside busy processes the instruments (the sound server and the recorder) run raised where
# the test may raise them, as a desktop's sound server is: a recorder starved of the processor
# loses sound that the show did play. The show itself stays at normal priority.
instrument=()
[ "$busy" -gt 0 ] && [ "$(id -u)" -eq 0 ] && instrument=(nice -n -15)
if [ "$driver" = pipewire ]; then
    { read -r DBUS_SESSION_BUS_ADDRESS && read -r dbus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS
    pipewire_pids=$dbus_pid
    "${instrument[@]}" pipewire >"$work/pulse.log" 2>&1 &
    pipewire_pids="$pipewire_pids $!"
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
    wireplumber >"$work/wireplumber.log" 2>&1 &
    pipewire_pids="$pipewire_pids $!"
    "${instrument[@]}" pipewire-pulse >>"$work/pulse.log" 2>&1 &
    pipewire_pids="$pipewire_pids $!"
    export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    pactl load-module module-null-sink sink_name=show rate=48000 channels=2 >/dev/null &&
        pactl set-default-sink show || fail "PipeWire did not start: $(tail -n 5 "$work/pulse.log")"
else
    "${instrument[@]}" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --log-target=stderr \
        -L "module-null-sink sink_name=show rate=48000 channels=2" \
        -L "module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1" >"$work/pulse.log" 2>&1 &
    pulse_pid=$!
    export PULSE_SERVER=unix:$work/pulse.sock
fi
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "the sound server did not start: $(tail -n 5 "$work/pulse.log")"

"$render_song" "$work/reference.raw" || fail "no offline render"

"${instrument[@]}" parec -d show.monitor --format=s16le --rate=44100 --channels=2 --raw >"$work/recording.raw" 2>"$work/parec.log" &
rec_pid=$!
sleep 0.5

for _ in $(seq "$busy"); do
    "${pin[@]}" sh -c 'while :; do :; done' &
    busy_pids="$busy_pids $!"
done
unprivileged=()
[ "$busy" -gt 0 ] && [ "$(id -u)" -eq 0 ] && unprivileged=(setpriv --inh-caps=-sys_nice --bounding-set=-sys_nice)

export SDL_AUDIODRIVER=$driver
# ALSA reads ~/.asoundrc, which HOME being private makes this test's own.
[ "$driver" = alsa ] && printf 'pcm.!default { type pulse }\nctl.!default { type pulse }\n' >"$HOME/.asoundrc"
started=$(date +%s)
if [ -n "$window" ]; then
    "${pin[@]}" "${unprivileged[@]}" "$vexlit" --window "$window" >"$work/show.log" 2>&1 &
    show_pid=$!
else
    "${pin[@]}" "${unprivileged[@]}" "$vexlit" >"$work/show.log" 2>&1 &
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
fi
entered=$(date +%s)
checked_priority=0
for _ in $(seq 2000); do
    kill -0 $show_pid 2>/dev/null || break
    now=$(date +%s)
    if [ $checked_priority -eq 0 ] && [ $((now - entered)) -ge 20 ]; then
        # Without the privilege nothing is granted: no thread above normal priority. As root
        # the stream thread and the two helpers run round-robin in real time.
        classes=$(ps -L -o cls=,ni= -p $show_pid | sort | uniq -c | tr -s ' \n' ' ')
        raised=$(ps -L -o cls=,ni= -p $show_pid | awk '$1 == "RR" || $1 == "FF" || $2 < 0' | wc -l)
        realtime=$(ps -L -o cls= -p $show_pid | grep -c RR)
        if [ ${#unprivileged[@]} -gt 0 ]; then
            [ "$raised" -eq 0 ] || fail "threads of the show run at a raised priority: $classes"
        elif [ "$(id -u)" -eq 0 ]; then
            [ "$realtime" -ge 3 ] || fail "not the three sound threads in real time: $classes"
        fi
        checked_priority=1
    fi
    if [ $server_ends -eq 1 ] && [ -n "$pulse_pid" ] && [ $((now - entered)) -ge 60 ]; then
        kill -9 $pulse_pid
        wait $pulse_pid 2>/dev/null
        pulse_pid=""
    fi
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
if [ $server_ends -eq 0 ] && grep -q "went away" "$work/show.log"; then
    fail "the show took its audio output for gone: $(cat "$work/show.log")"
fi
[ $took -ge 153 ] || fail "the show ended after $took s, before its 154 s"
if [ $server_ends -eq 1 ]; then
    [ $took -le 165 ] || fail "the show ended after $took s, not on time at about 155 s"
    grep -q "^vexlit: the audio output went away" "$work/show.log" ||
        fail "the show did not say that its output went away: $(cat "$work/show.log")"
    echo "sound test: the sound server ended 60 s into the show; the show said so and ended with code 0 after $took s"
    exit 0
fi
sleep 0.5
kill $rec_pid
wait $rec_pid 2>/dev/null
rec_pid=""

grep "broke up" "$work/show.log" && fail "the sound broke up${busy_pids:+ beside $busy busy processes}"
"$follow_song" "$work/reference.raw" "$work/recording.raw" || fail "the recording is not the song"
echo "sound test: the show played the song with sound through $driver and ended by itself with code 0 after $took s" \
    "${busy_pids:+beside $busy busy processes}"
