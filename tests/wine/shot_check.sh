# Sourced by the Wine show test and by its own test: expect_matches_capture SHOT T [LATE]
# judges a screenshot of the show window (client size $size) taken T s after the window
# appeared against the offline captures of vexlit-capture ($capture). Uses the caller's $work
# folder and fail function; captures are kept under $work/captures for the next call.
rmse() { compare -alpha off -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
# The grey mean and standard deviation of an image.
tone_of() { convert "$1" -colorspace gray -format '%[fx:mean] %[fx:standard_deviation]' info:; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# The capture at time $1 (clamped to 0) of size $2 into $work/captures; prints its path.
capture_at() {
    local t path
    t=$(awk -v t="$1" 'BEGIN { if (t < 0) t = 0; printf "%.4f", t }')
    path=$work/captures/$2-$t.png
    mkdir -p "$work/captures"
    [ -s "$path" ] || "$capture" --time "$t" --size "$2" --out "$path" >/dev/null 2>&1 ||
        fail "vexlit-capture failed at $t s"
    echo "$path"
}

# RMSE of a screenshot against the capture at time $3 of size $2; keeps the closest in best*.
try_capture() {  # screenshot, size, time
    local path r
    path=$(capture_at "$3" "$2") || exit 1
    r=$(rmse "$1" "$path")
    if less "$r" "$best"; then
        best=$r
        best_time=${path##*-}
        best_time=${best_time%.png}
        cp "$path" "$work/best.png"
    fi
}

# The screenshot taken T s after the show window appeared is the show: some capture from 2.5 s
# before T (the music clock starts a second late, and the window shows before the clock runs)
# to 0.5 s after is close to it. Pictures that move fast match within a few hundredths of a
# second only: the search steps by 1/40 s at a quarter of the size, where a capture is quick,
# then by 1/160 s around the closest at the window's size (the glow's blur is in pixels, so
# only there is a capture the picture itself). Where the show looks different 40 s later, the
# screenshot is much closer to the capture found than to the far one. Where the closest
# capture has a picture, the screenshot has one too: not much darker and not much flatter (a
# black or an evenly cleared window is close to a dark capture, but has none of its lines).
# LATE (seconds, 0 if not given) widens the search back in time, for a show whose clock stood
# still for a while.
expect_matches_capture() {  # screenshot, T [LATE]
    local shot=$1 T=$2 late=${3:-0} from far far_path far_time distinct coarse i width height small
    local lit spread shot_lit shot_spread
    width=${size%x*}
    height=${size#*x}
    small="$((width / 4))x$((height / 4))"
    convert "$shot" -resize "$small!" "$work/small.png"
    best=1
    best_time=$T
    from=$(awk -v l="$late" 'BEGIN { printf "%d", -100 - 40 * l }')
    for i in $(seq "$from" 20); do try_capture "$work/small.png" "$small" "$(awk -v T="$T" -v i="$i" 'BEGIN { print T + i / 40 }')"; done
    coarse=$best_time
    best=1
    for i in $(seq -8 8); do try_capture "$shot" "$size" "$(awk -v c="$coarse" -v i="$i" 'BEGIN { print c + i / 160 }')"; done
    far_time=$(awk -v a="$T" 'BEGIN { print (a + 40) % 150 }')
    far_path=$(capture_at "$far_time" "$size") || exit 1
    far=$(rmse "$shot" "$far_path")
    distinct=$(rmse "$work/best.png" "$far_path")
    echo "screenshot $T s after the window appeared: closest capture at $best_time s (RMSE $best), $far against $far_time s"
    less "$best" 0.1 || fail "the screenshot at $T s does not look like the show near that time"
    if less 0.1 "$distinct"; then
        less "$best" "$(awk -v f="$far" 'BEGIN { print 0.5 * f }')" ||
            fail "the screenshot at $T s looks as much like the show at $far_time s"
    fi
    # As a picture fades in, a shot a moment earlier is a little darker and flatter than the
    # closest capture, but not four times.
    read -r lit spread < <(tone_of "$work/best.png")
    read -r shot_lit shot_spread < <(tone_of "$shot")
    if less 0.02 "$lit"; then
        less "$(awk -v m="$lit" 'BEGIN { print m / 4 }')" "$shot_lit" ||
            fail "the window shows no picture at $T s (mean $shot_lit, the capture's $lit)"
    fi
    if less 0.02 "$spread"; then
        less "$(awk -v s="$spread" 'BEGIN { print s / 4 }')" "$shot_spread" ||
            fail "the window shows a flat picture at $T s (standard deviation $shot_spread, the capture's $spread)"
    fi
}
