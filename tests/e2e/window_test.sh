#!/usr/bin/env bash
# The show executable in a real window on a private Xvfb server, started through its setup
# dialog. Modes:
#   (none)        Enter in the dialog opens the show windowed at the work-area size (the
#                 1280x1024 screen less a 40 px panel; no window manager, so no frame) presenting
#                 frames; Escape and a window close each end it with code 0.
#   --fullscreen  a click at "Fullscreen", then OK: the show covers the whole screen, its 16:9
#                 picture between black bars; with Aspect 16:9 chosen as well, without bars.
#   --silent      "Sound" unchecked, once from the keyboard (Down to the box, Space) and once by a
#                 click at the box, then OK: the show runs and opens no audio device.
# Sound goes through SDL's disk driver into a file, so the file tells whether a device opened.
#   --to-the-end  Enter, then the show plays out and ends by itself with code 0 after 154 s.
#   --dialog      Escape and a close of the dialog end the process with code 0 and no show
#                 window; without a display, or with one that cannot be opened, one stderr line
#                 names it and the exit code is 1.
#   --old-glsl    on a driver made to offer GLSL 4.20 only, Enter in the dialog leads to one
#                 "Dang" box and stderr line saying so, and, once it is dismissed, exit code 1.
#                 Started by flags on a GL 3.3 driver, the box ends as promptly at SIGTERM and
#                 at SIGINT, with the same code, and leaves no box behind.
#   --silent-server  the sound server is a socket that accepts and never answers: the show
#                 still plays at once (its picture changes), says in one line that it plays
#                 without sound, and Escape ends it at once. HOME is a file, so the sound
#                 library finds and keeps no cookie there: its complaints must not show.
# Keys go to a window with send_key (beside close_window), whatever holds the keyboard focus.
# Usage: window_test.sh VEXLIT CLOSE_WINDOW [--to-the-end | --dialog | --old-glsl | --fullscreen | --silent |
#                                           --silent-server]
set -u
vexlit=$1
close_window=$2
send_key=$(dirname "$close_window")/send_key
mode=${3:-}
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

exec 3>"$work/display"
# -noreset keeps the root window's properties between the runs of one test.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
# The work area a desktop with a 40 px panel at the bottom announces.
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 0, 1280, 984'

fail() { echo "FAIL: $*"; exit 1; }
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
title='^vexlit 2026 b220$'

# Ids of the mapped windows with the show's title, other than the one given. Keys sent to a
# window not yet mapped are lost.
titled_windows_except() {
    xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -vx "${1:-none}"
}

# Starts the executable and waits (up to 30 s, for a loaded machine) for its dialog; sets dialog_id.
start_dialog() {
    "$vexlit" >"$work/out.log" 2>&1 &
    show_pid=$!
    for _ in $(seq 300); do
        dialog_id=$(titled_windows_except | head -n1)
        [ -n "$dialog_id" ] && { sleep 0.3; return 0; }
        kill -0 $show_pid 2>/dev/null || fail "the process ended before its dialog appeared: $(cat "$work/out.log")"
        sleep 0.1
    done
    fail "no dialog titled 'vexlit 2026 b220' appeared"
}

# Waits for the show window that replaces the dialog; sets id.
wait_show_window() {
    for _ in $(seq 300); do
        id=$(titled_windows_except "$dialog_id" | head -n1)
        [ -n "$id" ] && return 0
        kill -0 $show_pid 2>/dev/null || fail "the show ended before its window appeared: $(cat "$work/out.log")"
        sleep 0.1
    done
    fail "no show window appeared after the dialog"
}

start_show() {
    start_dialog
    rm -f "$work/audio.raw"
    "$send_key" "$dialog_id" Return
    wait_show_window
}

source "$(dirname "$0")/window_picture.sh"

# Waits for the process to end by itself; fails if it has not within the given tenths of a
# second. With --no-show-window, also fails if a show window appears meanwhile.
expect_exit_zero() {
    local what=$1 tenths=${2:-100} watch=${3:-}
    for _ in $(seq "$tenths"); do
        if [ "$watch" = "--no-show-window" ] && [ -n "$(titled_windows_except "$dialog_id")" ]; then
            kill $show_pid
            fail "$what: a show window opened"
        fi
        kill -0 $show_pid 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 $show_pid 2>/dev/null; then
        kill $show_pid
        fail "$what: the process did not exit"
    fi
    wait $show_pid
    local code=$?
    [ $code -eq 0 ] || fail "$what: exit code $code: $(cat "$work/out.log")"
}

if [ "$mode" = "--silent-server" ]; then
    python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(8)
held = []
while True:
    held.append(server.accept()[0])
' "$work/silent.sock" &
    server_pid=$!
    trap 'kill $server_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
    for _ in $(seq 50); do [ -S "$work/silent.sock" ] && break; sleep 0.1; done
    touch "$work/home-file"
    HOME=$work/home-file PULSE_SERVER=unix:$work/silent.sock SDL_AUDIODRIVER=pulseaudio \
        "$vexlit" --window 640x360 >"$work/out.log" 2>&1 &
    show_pid=$!
    dialog_id=""  # started by its flags: no dialog comes first
    wait_show_window
    expect_picture "silent server"
    # The opening moves from its first second on; a show held by the server shows one frame.
    sleep 2
    import -window "$id" "$work/first.png"
    sleep 1
    import -window "$id" "$work/second.png"
    changed=$(compare -metric AE "$work/first.png" "$work/second.png" null: 2>&1)
    [ "${changed%% *}" != 0 ] || fail "the picture stands still while the sound server does not answer"
    "$send_key" "$id" Escape
    expect_exit_zero "Escape" 30
    [ "$(grep -c . "$work/out.log")" -eq 1 ] &&
        grep -qx "vexlit: no audio output (the sound device did not open in time); the show plays without sound" \
            "$work/out.log" || fail "not the one line saying there is no sound: $(cat "$work/out.log")"
    echo "window test: beside a sound server that never answers the show plays at once without sound," \
        "says so in one line, and Escape ends it"
    exit 0
fi

if [ "$mode" = "--to-the-end" ]; then
    export SDL_DISKAUDIOFILE=/dev/null  # 155 s of sound need not be kept
    start_show
    started=$(date +%s)
    expect_exit_zero "playing out" 2000
    took=$(( $(date +%s) - started ))
    [ $took -ge 153 ] || fail "the show ended after $took s, before its 154 s"
    echo "window test: the show played out and ended by itself with code 0 after $took s"
    exit 0
fi

if [ "$mode" = "--old-glsl" ]; then
    export MESA_GL_VERSION_OVERRIDE=4.3COMPAT MESA_GLSL_VERSION_OVERRIDE=420
    start_dialog
    "$send_key" "$dialog_id" Return
    box=
    for _ in $(seq 100); do
        # The toolkit's message box is found by its title in the window tree, not by xdotool.
        box=$(xwininfo -root -tree | awk '/^ *0x[0-9a-f]+ "Dang":/ {print $1; exit}')
        [ -n "$box" ] && break
        kill -0 $show_pid 2>/dev/null || fail "the process ended without its message box: $(cat "$work/out.log")"
        sleep 0.1
    done
    [ -n "$box" ] || fail "no 'Dang' box appeared: $(cat "$work/out.log")"
    "$close_window" "$box" || fail "could not close the message box"
    for _ in $(seq 50); do
        kill -0 $show_pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $show_pid 2>/dev/null && { kill $show_pid; fail "the process did not exit after the box"; }
    wait $show_pid
    code=$?
    [ $code -eq 1 ] || fail "exit code $code, expected 1: $(cat "$work/out.log")"
    grep -qx "Dang: the OpenGL driver offers no GLSL 4.30 or newer, which the show's shaders need" "$work/out.log" ||
        fail "no such line on stderr: $(cat "$work/out.log")"

    export MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330
    dang_box() { xwininfo -root -tree | awk '/^ *0x[0-9a-f]+ "Dang":/ {print $1; exit}'; }
    for signal in TERM INT; do
        # The box of the process before may stay listed for a moment after that ended.
        for _ in $(seq 50); do [ -z "$(dang_box)" ] && break; sleep 0.1; done
        [ -z "$(dang_box)" ] || fail "GL 3.3: a 'Dang' box outlived its process"
        "$vexlit" --window 640x360 --no-sound >"$work/out.log" 2>&1 &
        show_pid=$!
        box=
        for _ in $(seq 300); do
            box=$(dang_box)
            [ -n "$box" ] && break
            kill -0 $show_pid 2>/dev/null || fail "GL 3.3: the process ended without its box: $(cat "$work/out.log")"
            sleep 0.1
        done
        [ -n "$box" ] || fail "GL 3.3: no 'Dang' box appeared: $(cat "$work/out.log")"
        kill -$signal $show_pid
        for _ in $(seq 30); do
            kill -0 $show_pid 2>/dev/null || break
            sleep 0.1
        done
        kill -0 $show_pid 2>/dev/null && { kill -9 $show_pid; fail "GL 3.3: the box outlived SIG$signal by 3 s"; }
        wait $show_pid
        code=$?
        [ $code -eq 1 ] || fail "GL 3.3: SIG$signal at the box gave exit code $code, expected 1"
        grep -q "^Dang: the OpenGL driver offers no GLSL 4.30" "$work/out.log" ||
            fail "GL 3.3: no refusal on stderr: $(cat "$work/out.log")"
    done
    for _ in $(seq 50); do [ -z "$(dang_box)" ] && break; sleep 0.1; done
    [ -z "$(dang_box)" ] || fail "GL 3.3: a 'Dang' box outlived its process"
    echo "window test: on GLSL 4.20 the show says so in one box and on stderr, then exits 1;" \
        "SIGTERM and SIGINT end the box with exit code 1"
    exit 0
fi

if [ "$mode" = "--dialog" ]; then
    start_dialog
    "$send_key" "$dialog_id" Escape
    expect_exit_zero "Escape in the dialog" 50 --no-show-window

    start_dialog
    "$close_window" "$dialog_id" || fail "could not send the close request"
    expect_exit_zero "closing the dialog" 50 --no-show-window

    # Without XDG_RUNTIME_DIR the Wayland client library complains while SDL probes for it;
    # only the show's own line may reach the user.
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$vexlit" >"$work/out.log" 2>&1
    code=$?
    [ $code -eq 1 ] || fail "no display: exit code $code, expected 1"
    [ "$(cat "$work/out.log")" = "vexlit: no display to show on: neither DISPLAY nor WAYLAND_DISPLAY is set" ] ||
        fail "no display: not the one line naming it: $(cat "$work/out.log")"
    env -u WAYLAND_DISPLAY DISPLAY=:999 "$vexlit" >"$work/out.log" 2>&1
    code=$?
    [ $code -eq 1 ] && [ "$(cat "$work/out.log")" = 'vexlit: cannot open the X display ":999"' ] ||
        fail "unreachable display: exit code $code: $(cat "$work/out.log")"
    echo "window test: Escape and close in the dialog exit 0 with no show window; no display gives one line, exit 1"
    exit 0
fi

geometry_of() { xdotool getwindowgeometry "$1" | sed -n 's/ *Geometry: //p'; }

if [ "$mode" = "--silent" ]; then
    for how in keyboard click; do
        start_dialog
        if [ $how = keyboard ]; then
            "$send_key" "$dialog_id" Down  # from "Fullscreen", where the keys start, to "Sound"
            sleep 0.2
            "$send_key" "$dialog_id" space
        else
            xdotool mousemove --window "$dialog_id" 19 46 click 1
        fi
        sleep 0.3
        rm -f "$work/audio.raw"
        "$send_key" "$dialog_id" Return
        wait_show_window
        sleep 2
        expect_picture "sound unchecked ($how)"
        [ -e "$work/audio.raw" ] && fail "sound unchecked ($how): an audio device was opened"
        "$send_key" "$id" Escape
        expect_exit_zero "Escape in the silent show ($how)"
    done
    echo "window test: Sound unchecked by keyboard and by click runs the show with no audio device"
    exit 0
fi

if [ "$mode" = "--fullscreen" ]; then
    brightest() { convert "$work/frame.png" -crop "$1" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:; }
    darkest() { convert "$work/frame.png" -crop "$1" +repage -colorspace gray -format '%[fx:minima]' info:; }
    for aspect in Auto 16:9; do
        start_dialog
        # The "Fullscreen" box sits at the dialog's top left.
        xdotool mousemove --window "$dialog_id" 19 19 click 1
        sleep 0.3
        if [ $aspect = 16:9 ]; then
            # The "Aspect" list between Loop and OK: opened by a click, the entry after Auto
            # reached with Down and taken with Space.
            xdotool mousemove --window "$dialog_id" 200 79 click 1
            sleep 0.3
            "$send_key" "$dialog_id" Down
            sleep 0.2
            "$send_key" "$dialog_id" space
            sleep 0.3
        fi
        "$send_key" "$dialog_id" Return
        wait_show_window
        sleep 1
        geometry=$(geometry_of "$id")
        position=$(xdotool getwindowgeometry "$id" | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p')
        [ "$geometry" = "1280x1024" ] && [ "$position" = "0,0" ] ||
            fail "full screen: window $geometry at $position, expected 1280x1024 at 0,0"
        expect_picture "full screen, Aspect $aspect"
        # The opening's grey dial background fills the picture: on the 5:4 mode the 16:9
        # picture between black bars, on a screen said to be 16:9 the whole mode.
        if [ $aspect = Auto ]; then
            picture=1280x720+0+152
            for bar in 1280x152+0+0 1280x152+0+872; do
                [ "$(brightest $bar)" = 0 ] || fail "full screen: the bar $bar is not black"
            done
        else
            picture=1280x1024+0+0
        fi
        awk -v m="$(darkest $picture)" 'BEGIN { exit !(m > 0.05) }' ||
            fail "full screen, Aspect $aspect: the picture $picture is not filled"
        "$send_key" "$id" Escape
        expect_exit_zero "Escape in full screen"
    done
    echo "window test: Fullscreen in the dialog covers the 1280x1024 screen with the 16:9 picture between" \
        "black bars, or without them for Aspect 16:9; Escape exits 0"
    exit 0
fi

start_show
sleep 1
geometry=$(geometry_of "$id")
[ "$geometry" = "1280x984" ] || fail "window geometry $geometry, expected the work area 1280x984"
expect_picture "Enter"
for _ in $(seq 100); do [ -s "$work/audio.raw" ] && break; sleep 0.1; done
[ -s "$work/audio.raw" ] || fail "Enter: the show opened no audio device"
"$send_key" "$id" Escape
expect_exit_zero "Escape"

start_show
sleep 0.5
"$close_window" "$id" || fail "could not send the close request"
expect_exit_zero "window close"

echo "window test: Enter in the dialog opens a 1280x984 window showing the show with sound; Escape and close exit 0"
