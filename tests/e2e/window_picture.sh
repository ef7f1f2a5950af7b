# Sourced by the window tests: expect_picture WHAT waits until window $id shows the opening's
# picture: its grey dial background fills the window once frames are presented, and the dial's
# marks grow on it within the first tenth of a second, so a window only cleared to grey (or to
# any one colour) is no picture. Loading the song and its samples takes longer on a busy
# machine, so it looks for up to 10 s. Only the 16:9 picture is judged, a little inside its
# edges: the black bars round it in a window of another shape would pass for the dial's marks.
# Uses the caller's $work folder and fail function.
expect_picture() {
    local mean=0 spread=0 shape width height picture
    for _ in $(seq 20); do
        import -window "$id" "$work/frame.png" || fail "no screenshot"
        shape=$(identify -format '%wx%h' "$work/frame.png")
        width=${shape%x*}
        height=${shape#*x}
        if [ $((width * 9)) -le $((height * 16)) ]; then
            picture="$((width - 4))x$((width * 9 / 16 - 4))"
        else
            picture="$((height * 16 / 9 - 4))x$((height - 4))"
        fi
        read -r mean spread < <(convert "$work/frame.png" -gravity center -crop "$picture+0+0" +repage \
            -colorspace gray -format '%[fx:mean] %[fx:standard_deviation]' info:)
        awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.1 && s > 0.005) }' && return 0
        sleep 0.5
    done
    fail "$1: the window shows no picture (mean $mean, standard deviation $spread)"
}
