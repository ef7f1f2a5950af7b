#!/usr/bin/env bash
# The Windows show under Wine, on its own display, sound device and prefix, through its setup
# dialog as a user would drive it.
#   --escape      Escape in the dialog ends the process with code 0 and no show window; Enter
#                 starts the show in a window of the work-area size that shows the show's first
#                 picture between black bars, and Escape there ends it with code 0; with
#                 Aspect 16:9 chosen the picture fills the window; with Fullscreen checked the
#                 show covers the whole screen.
#   --flags       --window 640x360 --no-sound starts the show at once, with no dialog, in a
#                 window 640 pixels wide showing the show; Escape ends it with code 0. At
#                 640x480 the picture sits between black bars, and fills the window with
#                 --aspect 16:9. --version, --help and a bad flag show their text in a box
#                 titled "vexlit" (and on the standard handles the test redirected); closing it
#                 ends with 0, 0 and 2.
#   --to-the-end  Enter starts the show with sound, which plays out by itself: the sink's
#                 recording is the offline render of the song, screenshots at a few times match
#                 the offline capture of those times, and it exits with code 0 at about 155 s.
#   --server-ends the same, but the sound server is killed 40 s into the show: the show says
#                 its output went away, its pictures keep time (but for the moment it takes
#                 to notice), and it ends on time with code 0.
# Usage: show_test.sh PREFIX_PATH_FILE vexlit.exe vexlit-capture MODE [render_song follow_song | VERSION]
#   (render_song and follow_song: --to-the-end only)
prefix_template=$(cat "$1")
exe=$2
capture=$3
mode=$4
render_song=${5:-}
follow_song=${6:-}
version=${5:-}  # --flags: the version --version shows
work=$(mktemp -d)
source "$(dirname "$0")/wine_env.sh"
start_xvfb
start_pulse
make_prefix

title='^vexlit 2026 b220$'

visible_windows() { xdotool search --onlyvisible --name "$title" 2>/dev/null; }

# Starts the process and waits for its setup dialog: `dialog` is its window.
start_dialog() {
    wine "$exe" >"$work/show.log" 2>&1 &
    show_pid=$!
    for _ in $(seq 600); do
        dialog=$(visible_windows | head -n1)
        [ -n "$dialog" ] && return 0
        kill -0 $show_pid 2>/dev/null || fail "the process ended before its dialog appeared: $(cat "$work/show.log")"
        sleep 0.05
    done
    fail "no dialog titled 'vexlit 2026 b220' appeared"
}

# Presses the given keys and Enter in the dialog and waits for the show: `id` is its visible
# window (with a multisampled format the first window is left minimised behind the second),
# `shown` the time it appeared, `size` its client size.
start_show() {
    start_dialog
    xdotool key --window "$dialog" "$@" Return
    for _ in $(seq 600); do
        visible_windows | grep -qvx "$dialog" && break
        kill -0 $show_pid 2>/dev/null || fail "the show ended before its window appeared: $(cat "$work/show.log")"
        sleep 0.05
    done
    shown=$(date +%s.%N)
    sleep 1
    id=$(visible_windows | grep -vx "$dialog" | tail -n1)
    [ -n "$id" ] || fail "no show window appeared after Enter in the dialog"
    size=$(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p')
}

# Starts the show with the given flags, no dialog, and waits for its window: `id`.
start_with_flags() {
    wine "$exe" "$@" >"$work/show.log" 2>&1 &
    show_pid=$!
    id=
    for _ in $(seq 600); do
        id=$(visible_windows | head -n1)
        [ -n "$id" ] && break
        kill -0 $show_pid 2>/dev/null || fail "$*: the process ended before its window appeared: $(cat "$work/show.log")"
        sleep 0.05
    done
    [ -n "$id" ] || fail "no show window appeared for $*"
    sleep 1
    id=$(visible_windows | tail -n1)
}

since_shown() { awk -v a="$shown" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'; }

# No start-up failure box ("Dang", "Dangit", "Error") is open.
expect_no_error_box() {
    if xdotool search --name '^(Dang|Dangit|Error)$' >/dev/null 2>&1; then fail "$1: an error box is open"; fi
}

# Waits up to $2 tenths of a second for the process to end; its exit code must be 0.
expect_exit_zero() {
    for _ in $(seq "$2"); do
        kill -0 $show_pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $show_pid 2>/dev/null && fail "$1: the process did not exit"
    wait $show_pid
    local code=$?
    [ $code -eq 0 ] || fail "$1: exit code $code: $(cat "$work/show.log")"
}

source "$(dirname "$0")/shot_check.sh"
source "$(dirname "$0")/../e2e/window_picture.sh"

# Window $id shows the opening's grey dial background in its 16:9 picture: with square pixels
# (ASPECT empty) between black bars above and below (the window is narrower than 16:9), drawn
# for a 16:9 screen (ASPECT 16:9) over the whole window.
expect_picture_frame() {  # what, aspect
    local shape width height picture picture_height bar crop lit floor
    shape=$(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p')
    import -window "$id" "$work/frame.png" || fail "no screenshot"
    width=${shape%x*}
    height=${shape#*x}
    picture="${width}x$height+0+0"
    if [ -z "$2" ]; then
        picture_height=$(((width * 9 + 8) / 16))
        bar=$(((height - picture_height) / 2))
        picture="${width}x$picture_height+0+$((height - bar - picture_height))"
        for crop in "${width}x$((bar - 1))+0+0" "${width}x$((bar - 1))+0+$((height - bar + 1))"; do
            lit=$(convert "$work/frame.png" -crop "$crop" +repage -format '%[fx:maxima]' info:)
            [ "$lit" = 0 ] || fail "$1 ($shape): the bar $crop is not black"
        done
    fi
    floor=$(convert "$work/frame.png" -crop "$picture" +repage -colorspace gray -format '%[fx:minima]' info:)
    less 0.05 "$floor" || fail "$1 ($shape): the picture $picture is not filled"
}

case "$mode" in
    --escape)
        start_dialog
        xdotool key --window "$dialog" Escape
        expect_exit_zero "Escape in the dialog" 100
        [ -z "$(visible_windows | grep -vx "$dialog")" ] || fail "a show window opened after Escape in the dialog"

        start_show
        width=${size%x*}
        height=${size#*x}
        # The work area less the window frame, even sizes: nearly the whole 1280x1024 screen.
        [ $((width % 2)) -eq 0 ] && [ $((height % 2)) -eq 0 ] && [ "$width" -gt 1200 ] && [ "$width" -le 1280 ] &&
            [ "$height" -gt 900 ] && [ "$height" -le 1024 ] || fail "show window of $size, not the work-area size"
        expect_picture "Enter in the dialog"
        expect_picture_frame "the work-area window" ""
        expect_no_error_box "running"
        xdotool key --window "$id" Escape
        expect_exit_zero "Escape in the show" 100
        windowed=$size

        # Shift+Tab reaches the Aspect list from OK, last in the tab order; Down picks 16:9.
        start_show shift+Tab Down
        expect_picture_frame "the work-area window with Aspect 16:9" 16:9
        xdotool key --window "$id" Escape
        expect_exit_zero "Escape in the show with Aspect 16:9" 100

        # Tab, Tab reaches the Fullscreen box from OK; Space checks it.
        start_show Tab Tab space
        position=$(xdotool getwindowgeometry "$id" | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p')
        [ "$size" = "1280x1024" ] && [ "$position" = "0,0" ] || fail "full screen gave a $size window at $position"
        expect_picture "full screen"
        xdotool key --window "$id" Escape
        expect_exit_zero "Escape in the full-screen show" 100
        echo "wine show test: Escape in the dialog ends it with code 0 and no window; Enter opens a $windowed window" \
            "showing the show between black bars, without them for Aspect 16:9, Fullscreen a 1280x1024 one at 0,0," \
            "and Escape ends each with code 0"
        ;;
    --flags)
        start_with_flags --window 640x360 --no-sound
        size=$(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p')
        # The multisampled window's height is the outer height plus 5, as the dialog's sizes are.
        [ "${size%x*}" = 640 ] || fail "--window 640x360 gave a $size window"
        expect_picture "--window 640x360"
        expect_no_error_box "--window 640x360"
        xdotool key --window "$id" Escape
        expect_exit_zero "Escape in the --window 640x360 show" 100

        # A 4:3 window: the 16:9 picture between black bars above and below; with --aspect 16:9
        # the window is drawn for a 16:9 screen, the picture filling it.
        for aspect in "" 16:9; do
            what="--window 640x480${aspect:+ --aspect $aspect}"
            # shellcheck disable=SC2086
            start_with_flags --window 640x480 --no-sound ${aspect:+--aspect $aspect}
            sleep 1
            expect_picture_frame "$what" "$aspect"
            expect_no_error_box "$what"
            xdotool key --window "$id" Escape
            expect_exit_zero "Escape in the $what show" 100
        done

        # Text for the user: a box titled "vexlit", which Enter closes.
        for case in "--version|0|vexlit $version" "--bogus|2|vexlit: unknown flag '--bogus'" \
            "--help|0|usage: vexlit [--window WxH | --fullscreen] [--display N]"; do
            IFS='|' read -r flag code line <<<"$case"
            wine "$exe" "$flag" >"$work/out.log" 2>"$work/err.log" &
            show_pid=$!
            box=
            for _ in $(seq 600); do
                box=$(xdotool search --onlyvisible --name '^vexlit$' 2>/dev/null | head -n1)
                [ -n "$box" ] && break
                kill -0 $show_pid 2>/dev/null || fail "$flag: the process ended without its box"
                sleep 0.05
            done
            [ -n "$box" ] || fail "$flag: no box titled 'vexlit' appeared"
            sleep 0.5
            xdotool key --window "$box" Return
            for _ in $(seq 100); do kill -0 $show_pid 2>/dev/null || break; sleep 0.1; done
            kill -0 $show_pid 2>/dev/null && fail "$flag: the process did not end when its box closed"
            wait $show_pid
            status=$?
            [ $status -eq "$code" ] || fail "$flag: exit code $status, expected $code"
            [ "$code" = 0 ] && stream=$work/out.log || stream=$work/err.log
            [ "$(head -n1 "$stream" | tr -d '\r')" = "$line" ] || fail "$flag: printed '$(head -n1 "$stream")'"
        done
        echo "wine show test: --window 640x360 --no-sound opens a $size window with no dialog, Escape ends it" \
            "with code 0; 640x480 letterboxes, --aspect 16:9 fills it; --version, --help and a bad flag show their text in a box and end with 0, 0 and 2"
        ;;
    --to-the-end | --server-ends)
        # The sink is recorded only where the song plays whole, to be followed against the render.
        if [ "$mode" = --to-the-end ]; then
            "$render_song" "$work/reference.raw" || fail "no offline render of the song"
            parec -d vexlit_sink.monitor --format=s16le --rate=44100 --channels=2 --raw >"$work/recording.raw" \
                2>"$work/parec.log" &
            rec_pid=$!
        fi
        start_show
        # When the process ends, whatever the test is doing then.
        (while kill -0 $show_pid 2>/dev/null; do sleep 0.1; done; date +%s.%N >"$work/ended") &
        times="6 40 100 140"
        for T in $times; do
            while less "$(since_shown)" "$T"; do sleep 0.05; done
            import -window "$id" "$work/shot$T.png" || fail "no screenshot at $T s"
            expect_no_error_box "at $T s"
            if [ "$mode" = --server-ends ] && [ "$T" = 40 ]; then
                kill -9 $pulse_pid
                wait $pulse_pid 2>/dev/null
                pulse_pid=""
            fi
        done
        expect_exit_zero "playing out" 900
        while [ ! -s "$work/ended" ]; do sleep 0.1; done
        took=$(awk -v a="$shown" -v b="$(cat "$work/ended")" 'BEGIN { printf "%.2f", b - a }')
        awk -v t="$took" 'BEGIN { exit !(t >= 153 && t <= 165) }' || fail "the show ended after $took s, not at about 155 s"
        if [ -n "${rec_pid:-}" ]; then
            sleep 0.5
            kill $rec_pid
            wait $rec_pid 2>/dev/null
            rec_pid=""
        fi
        grep -q "no audio output" "$work/show.log" && fail "the show found no audio output: $(cat "$work/show.log")"
        if [ "$mode" = --server-ends ]; then
            grep -q "^vexlit: the audio output went away" "$work/show.log" ||
                fail "the show did not say that its output went away: $(cat "$work/show.log")"
        else
            grep -q "went away" "$work/show.log" && fail "the show took its audio output for gone: $(cat "$work/show.log")"
            "$follow_song" --allow-breaks "$work/reference.raw" "$work/recording.raw" || fail "the recording of the sink is not the song"
        fi
        # Compared once the show is over, so that the comparisons do not slow it down.
        # Once the server is gone the show's clock stands still until the device is taken for
        # gone (0.8 s without the cursor moving), then goes on from what was heard.
        for T in $times; do
            late=0
            [ "$mode" = --server-ends ] && [ "$T" -gt 40 ] && late=1.5
            expect_matches_capture "$work/shot$T.png" "$T" "$late"
        done
        if [ "$mode" = --server-ends ]; then
            echo "wine show test: the sound server was killed 40 s into the show; the show said so, kept time and" \
                "ended by itself with code 0 after $took s"
        else
            echo "wine show test: the show played the song in a $size window and ended by itself with code 0 after $took s"
        fi
        ;;
    *) fail "unknown mode $mode" ;;
esac
