#!/usr/bin/env bash
# The Windows show under Wine, on its own display, sound device and prefix.
#   --escape      Escape during the show ends it with code 0 from a 640x480 window that shows
#                 the show's first picture.
#   --to-the-end  the show plays out by itself: screenshots at a few times match the offline
#                 capture of those times, and it exits with code 0 at about 155 s.
# Usage: show_test.sh PREFIX_PATH_FILE vexlit.exe vexlit-capture MODE
prefix_template=$(cat "$1")
exe=$2
capture=$3
mode=$4
work=$(mktemp -d)
source "$(dirname "$0")/wine_env.sh"
start_xvfb
start_pulse
make_prefix

title='^vexlit 2026 b220$'

# Starts the show; once its window is up, `id` is the visible one (with a multisampled
# format the first window is left minimised behind the second) and `shown` its start time.
start_show() {
    wine "$exe" >"$work/show.log" 2>&1 &
    show_pid=$!
    for _ in $(seq 600); do
        xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 && break
        kill -0 $show_pid 2>/dev/null || fail "the show ended before its window appeared: $(cat "$work/show.log")"
        sleep 0.05
    done
    shown=$(date +%s.%N)
    sleep 1
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | tail -n1)
    [ -n "$id" ] || fail "no window titled 'vexlit 2026 b220' appeared"
}

since_shown() { awk -v a="$shown" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'; }

# No start-up failure box ("Dang", "Dangit", "Error") is open.
expect_no_error_box() {
    if xdotool search --name '^(Dang|Dangit|Error)$' >/dev/null 2>&1; then fail "$1: an error box is open"; fi
}

# Waits up to $2 tenths of a second for the show to end; its exit code must be 0.
expect_exit_zero() {
    for _ in $(seq "$2"); do
        kill -0 $show_pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $show_pid 2>/dev/null && fail "$1: the show did not exit"
    wait $show_pid
    local code=$?
    [ $code -eq 0 ] || fail "$1: exit code $code: $(cat "$work/show.log")"
}

rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }

mean_of() { convert "$1" -colorspace gray -format '%[fx:mean]' info:; }

# The screenshot taken at about show time T is the show: it is close to the offline capture of
# some moment within a second of T, and, where the show looks different 40 s later, closer to
# that than to the capture of the far moment. Where the show draws something at T, the
# screenshot is not black.
expect_matches_capture() {  # screenshot, T
    local shot=$1 T=$2 best=1 t r far far_time distinct
    for dt in -1 -0.5 -0.25 0 0.25 0.5 1; do
        t=$(awk -v a="$T" -v b="$dt" 'BEGIN { t = a + b; if (t < 0) t = 0; print t }')
        "$capture" --time "$t" --size 640x480 --out "$work/near.png" >/dev/null 2>&1 || fail "vexlit-capture failed at $t s"
        r=$(rmse "$shot" "$work/near.png")
        if awk -v r="$r" -v b="$best" 'BEGIN { exit !(r < b) }'; then
            best=$r
            cp "$work/near.png" "$work/best.png"
        fi
    done
    far_time=$(awk -v a="$T" 'BEGIN { print (a + 40) % 150 }')
    "$capture" --time "$far_time" --size 640x480 --out "$work/far.png" >/dev/null 2>&1 || fail "vexlit-capture failed at $far_time s"
    far=$(rmse "$shot" "$work/far.png")
    distinct=$(rmse "$work/best.png" "$work/far.png")
    echo "screenshot at $T s: RMSE $best against the capture near that time, $far against $far_time s"
    awk -v b="$best" 'BEGIN { exit !(b < 0.12) }' || fail "the screenshot at $T s does not look like the show at that time"
    if awk -v d="$distinct" 'BEGIN { exit !(d > 0.1) }'; then
        awk -v b="$best" -v f="$far" 'BEGIN { exit !(b < 0.5 * f) }' ||
            fail "the screenshot at $T s looks as much like the show at $far_time s"
    fi
    if awk -v m="$(mean_of "$work/best.png")" 'BEGIN { exit !(m > 0.02) }'; then
        awk -v m="$(mean_of "$shot")" 'BEGIN { exit !(m > 0.02) }' || fail "the window shows no picture at $T s"
    fi
}

case "$mode" in
    --escape)
        start_show
        geometry=$(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p')
        [ "$geometry" = "640x480" ] || fail "window geometry $geometry, expected 640x480"
        import -window "$id" "$work/frame.png" || fail "no screenshot"
        # The opening entry fills the window with its grey dial background.
        awk -v m="$(mean_of "$work/frame.png")" 'BEGIN { exit !(m > 0.1) }' || fail "the window shows no picture"
        expect_no_error_box "running"
        xdotool key --window "$id" Escape
        expect_exit_zero "Escape" 100
        echo "wine show test: a 640x480 window shows the show, and Escape ends it with code 0"
        ;;
    --to-the-end)
        start_show
        for T in 6 40 100 140; do
            while awk -v n="$(since_shown)" -v T="$T" 'BEGIN { exit !(n < T) }'; do sleep 0.05; done
            import -window "$id" "$work/shot$T.png" || fail "no screenshot at $T s"
            expect_no_error_box "at $T s"
            expect_matches_capture "$work/shot$T.png" "$T"
        done
        expect_exit_zero "playing out" 900
        took=$(since_shown)
        awk -v t="$took" 'BEGIN { exit !(t >= 153 && t <= 175) }' || fail "the show ended after $took s, not at about 155 s"
        echo "wine show test: the show played out and ended by itself with code 0 after $took s"
        ;;
    *) fail "unknown mode $mode" ;;
esac
