#!/usr/bin/env bash
# The show executable started with flags, as an organiser's script starts it, on a private
# Xvfb server (1280x1024, no window manager). Modes:
#   (none)   --help and --version print to stdout and exit 0; bad lines get one line naming
#            what is wrong and the usage on stderr, exit 2; without a display one line, exit 1;
#            --window 640x360 --no-sound opens a 640x360 window showing the show with no audio
#            device and no dialog; --window 1024x768 shows the 16:9 picture between black
#            bars above and below, at the sides once resized to 1100x500, and none with
#            --aspect 16:9; --fullscreen covers the screen; where no sound card can be
#            opened the only stderr line is the show's own; Escape ends each with code 0.
#   --loop   two shows at once: one started with --loop --no-sound, one through the dialog with
#            its Loop box checked and Sound unchecked by clicks. Both play past the show's 154 s
#            end into the opening again, until Escape ends each with code 0.
# Usage: flags_test.sh VEXLIT SEND_KEY VERSION [--loop]
set -u
vexlit=$1
send_key=$2
version=$3
mode=${4:-}
work=$(mktemp -d)

fail() { echo "FAIL: $*"; exit 1; }

# A private Xvfb server; sets xvfb_display to its name. -noreset: a server that resets whenever its
# last client leaves refuses connections while it does, and the test's own probes (xdotool)
# come and go while the show starts.
start_xvfb() {  # name
    exec 3>"$work/$1.display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/$1.log" 2>&1 &
    xvfb_pids="${xvfb_pids:-} $!"
    for _ in $(seq 100); do [ -s "$work/$1.display" ] && break; sleep 0.1; done
    [ -s "$work/$1.display" ] || fail "Xvfb did not start"
    xvfb_display=:$(head -n1 "$work/$1.display")
}
trap 'kill $xvfb_pids 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb main
main_display=$xvfb_display
export DISPLAY=$main_display
unset WAYLAND_DISPLAY
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
title='^vexlit 2026 b220$'

# Starts the show with the given flags and waits (up to 30 s) for its window: sets show_pid, id.
start_show() {
    rm -f "$work/audio.raw"
    "$vexlit" "$@" >"$work/out.log" 2>"$work/err.log" &
    show_pid=$!
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1)
        [ -n "$id" ] && { sleep 0.5; return 0; }
        kill -0 $show_pid 2>/dev/null || fail "$*: the process ended before its window appeared: $(cat "$work/err.log")"
        sleep 0.1
    done
    fail "$*: no window titled 'vexlit 2026 b220' appeared"
}

source "$(dirname "$0")/window_picture.sh"

escape_exits_zero() {
    "$send_key" "$id" Escape
    for _ in $(seq 100); do kill -0 $show_pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $show_pid 2>/dev/null && { kill $show_pid; fail "$1: Escape did not end the show"; }
    wait $show_pid
    local code=$?
    [ $code -eq 0 ] || fail "$1: exit code $code: $(cat "$work/err.log")"
}

geometry_of() { xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p'; }
position_of() { xdotool getwindowgeometry "$id" | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p'; }

if [ "$mode" = "--loop" ]; then
    # Each show draws on its own thread only, so the two take about two processors.
    export LP_NUM_THREADS=0
    start_show --window 320x240 --no-sound --loop
    flag_pid=$show_pid
    flag_id=$id
    started=$(date +%s)
    expect_picture "--loop at the start"

    # The dialog's show on a display of its own, so that neither window hides the other, with
    # a small work area (the window is the work area's size) to keep its drawing cheap.
    start_xvfb dialog
    export DISPLAY=$xvfb_display
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 0, 640, 400'
    "$vexlit" >"$work/dialog-out.log" 2>"$work/dialog-err.log" &
    dialog_pid=$!
    for _ in $(seq 300); do
        dialog_id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1)
        [ -n "$dialog_id" ] && break
        sleep 0.1
    done
    [ -n "$dialog_id" ] || fail "no dialog appeared"
    sleep 0.3
    xdotool mousemove --window "$dialog_id" 19 46 click 1  # Sound off
    sleep 0.2
    xdotool mousemove --window "$dialog_id" 19 79 click 1  # Loop on, left of the buttons
    sleep 0.3
    "$send_key" "$dialog_id" Return
    for _ in $(seq 300); do
        dialog_show=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -vx "$dialog_id" | head -n1)
        [ -n "$dialog_show" ] && break
        sleep 0.1
    done
    [ -n "$dialog_show" ] || fail "no show window after the dialog"
    dialog_started=$(date +%s)
    [ -e "$work/audio.raw" ] && fail "Sound unchecked: an audio device was opened"

    # Past the end at 154 s and well into the opening again.
    while [ $(($(date +%s) - dialog_started)) -lt 160 ]; do
        kill -0 $flag_pid 2>/dev/null || fail "--loop: the show ended after $(($(date +%s) - started)) s"
        kill -0 $dialog_pid 2>/dev/null || fail "Loop box: the show ended after $(($(date +%s) - dialog_started)) s"
        sleep 1
    done
    id=$dialog_show show_pid=$dialog_pid
    [ "$(geometry_of)" = "640x400" ] || fail "Loop box: a $(geometry_of) window, not the work area"
    expect_picture "Loop box, $(($(date +%s) - dialog_started)) s after the start"
    escape_exits_zero "Loop box"
    export DISPLAY=$main_display
    id=$flag_id show_pid=$flag_pid
    expect_picture "--loop, $(($(date +%s) - started)) s after the start"
    escape_exits_zero "--loop"
    echo "flags test: --loop and the dialog's Loop box each played past the end into the opening again;" \
        "Escape ended each with code 0"
    exit 0
fi

# Text for the user, with no display needed.
out=$(env -u DISPLAY "$vexlit" --version 2>"$work/err.log")
[ $? -eq 0 ] && [ "$out" = "vexlit $version" ] && [ ! -s "$work/err.log" ] || fail "--version printed '$out'"
env -u DISPLAY "$vexlit" --help >"$work/help.log" 2>"$work/err.log" || fail "--help: non-zero exit"
head -n1 "$work/help.log" | grep -q '^usage: vexlit ' && [ ! -s "$work/err.log" ] || fail "--help: $(cat "$work/help.log")"

# A bad line: its own line first, then the usage; nothing on stdout, no window.
while IFS='|' read -r args expected; do
    # shellcheck disable=SC2086
    "$vexlit" $args >"$work/out.log" 2>"$work/err.log"
    code=$?
    [ $code -eq 2 ] || fail "'$args': exit code $code, expected 2"
    [ "$(head -n1 "$work/err.log")" = "$expected" ] || fail "'$args': first line '$(head -n1 "$work/err.log")'"
    sed -n 2p "$work/err.log" | grep -q '^usage: vexlit ' || fail "'$args': no usage after the line"
    cmp -s "$(sed 1d "$work/err.log" >"$work/usage.log"; echo "$work/usage.log")" "$work/help.log" ||
        fail "'$args': not the --help text after the line"
    [ -s "$work/out.log" ] && fail "'$args': printed on stdout"
done <<'CASES'
--windowed|vexlit: unknown flag '--windowed'
--window 640|vexlit: --window takes a size WxH from 1x1 to 16384x16384, not '640'
--fullscreen --window 640x360|vexlit: --window and --fullscreen cannot be given together
--display 1 --no-sound|vexlit: there is no display 1 (the displays are 0)
--aspect 16x9|vexlit: --aspect takes a screen shape W:H such as 4:3, or auto, not '16x9'
CASES

# Without XDG_RUNTIME_DIR the Wayland client library would complain while SDL probes for it.
env -u DISPLAY -u XDG_RUNTIME_DIR "$vexlit" --no-sound >"$work/out.log" 2>&1
code=$?
[ $code -eq 1 ] && [ "$(cat "$work/out.log")" = "vexlit: no display to show on: neither DISPLAY nor WAYLAND_DISPLAY is set" ] ||
    fail "no display: exit code $code: $(cat "$work/out.log")"

start_show --window 640x360 --no-sound
[ "$(geometry_of)" = "640x360" ] || fail "--window 640x360: a $(geometry_of) window"
expect_picture "--window 640x360"
[ -e "$work/audio.raw" ] && fail "--no-sound: an audio device was opened"
escape_exits_zero "--window 640x360 --no-sound"
[ -s "$work/err.log" ] && fail "--window 640x360 --no-sound: printed $(cat "$work/err.log")"

# Another shape: the 16:9 picture between black bars, kept whole when the window is resized
# while the show plays; --aspect 16:9 draws the 4:3 mode for a 16:9 screen, without bars.
brightest() {  # image, crop geometry
    convert "$1" -crop "$2" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:
}
darkest() { convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:minima]' info:; }
expect_bars() {  # what, picture geometry, bar geometries...
    local what=$1 picture=$2 bar
    shift 2
    import -window "$id" "$work/frame.png" || fail "no screenshot"
    for bar in "$@"; do
        [ "$(brightest "$work/frame.png" "$bar")" = 0 ] || fail "$what: the bar $bar is not black"
    done
    # The opening's grey dial background fills the picture to its edges.
    awk -v m="$(darkest "$work/frame.png" "$picture")" 'BEGIN { exit !(m > 0.05) }' ||
        fail "$what: the picture $picture is not filled"
}
start_show --window 1024x768 --no-sound
[ "$(geometry_of)" = "1024x768" ] || fail "--window 1024x768: a $(geometry_of) window"
expect_picture "--window 1024x768"
expect_bars "--window 1024x768" 1024x576+0+96 1024x96+0+0 1024x96+0+672
xdotool windowsize "$id" 1100 500
for _ in $(seq 50); do [ "$(geometry_of)" = "1100x500" ] && break; sleep 0.1; done
[ "$(geometry_of)" = "1100x500" ] || fail "the window was not resized to 1100x500 but $(geometry_of)"
sleep 1
expect_bars "resized to 1100x500" 889x500+105+0 105x500+0+0 106x500+994+0
escape_exits_zero "--window 1024x768, resized"
start_show --window 1024x768 --aspect 16:9 --no-sound
expect_picture "--aspect 16:9"
expect_bars "--window 1024x768 --aspect 16:9" 1024x768+0+0
escape_exits_zero "--aspect 16:9"

start_show --fullscreen --no-sound
[ "$(geometry_of)" = "1280x1024" ] && [ "$(position_of)" = "0,0" ] ||
    fail "--fullscreen: a $(geometry_of) window at $(position_of)"
escape_exits_zero "--fullscreen"

# ALSA with no card at all: its library's complaints stay out, the show says it plays silently.
: >"$work/no-cards.conf"
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$work/no-cards.conf start_show --window 320x240
expect_picture "no sound card"
escape_exits_zero "no sound card"
[ "$(wc -l <"$work/err.log")" -eq 1 ] && grep -q '^vexlit: no audio output (.*); the show plays without sound$' "$work/err.log" ||
    fail "no sound card: stderr was: $(cat "$work/err.log")"

echo "flags test: --help, --version, bad lines (exit 2), no display (exit 1), --window, --no-sound," \
    "letterboxing at 1024x768 and after a resize, --aspect, --fullscreen and a machine without a sound card each behave; Escape ends the show with code 0"
