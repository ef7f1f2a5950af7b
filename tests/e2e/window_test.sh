#!/usr/bin/env bash
# The show executable in a real window on a private Xvfb server: it opens its window,
# presents the show's frames, and exits with code 0 on Escape and again on a window close.
# With --to-the-end it instead lets the show play out and expects it to end by itself with
# code 0 once its clock has passed 154 s.
# Usage: window_test.sh VEXLIT CLOSE_WINDOW [--to-the-end]
set -u
vexlit=$1
close_window=$2
mode=${3:-}
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

fail() { echo "FAIL: $*"; exit 1; }

# Starts the show and waits for its window; prints the window id.
start_show() {
    "$vexlit" >"$work/out.log" 2>&1 &
    show_pid=$!
    for _ in $(seq 100); do
        id=$(xdotool search --name '^vexlit 2026 b220$' 2>/dev/null | head -n1)
        [ -n "$id" ] && return 0
        kill -0 $show_pid 2>/dev/null || fail "the show ended before its window appeared: $(cat "$work/out.log")"
        sleep 0.1
    done
    fail "no window titled 'vexlit 2026 b220' appeared"
}

# Waits for the show to end by itself; fails if it has not within the given tenths of a second.
expect_exit_zero() {
    for _ in $(seq "${2:-100}"); do
        kill -0 $show_pid 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 $show_pid 2>/dev/null; then
        kill $show_pid
        fail "$1: the show did not exit"
    fi
    wait $show_pid
    local code=$?
    [ $code -eq 0 ] || fail "$1: exit code $code: $(cat "$work/out.log")"
}

if [ "$mode" = "--to-the-end" ]; then
    started=$(date +%s)
    start_show
    expect_exit_zero "playing out" 2000
    took=$(( $(date +%s) - started ))
    [ $took -ge 153 ] || fail "the show ended after $took s, before its 154 s"
    echo "window test: the show played out and ended by itself with code 0 after $took s"
    exit 0
fi

start_show
sleep 1
geometry=$(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p')
[ "$geometry" = "640x480" ] || fail "window geometry $geometry, expected 640x480"
import -window "$id" "$work/frame.png" || fail "no screenshot"
# The opening entry fills the window with its grey dial background: frames are presented.
mean=$(convert "$work/frame.png" -colorspace gray -format '%[fx:mean]' info:)
awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }' || fail "the window shows no picture (mean $mean)"
xdotool key --window "$id" Escape
expect_exit_zero "Escape"

start_show
sleep 0.5
"$close_window" "$id" || fail "could not send the close request"
expect_exit_zero "window close"

echo "window test: Escape and close both exit 0 from a 640x480 window showing the show"
