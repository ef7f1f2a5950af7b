# Sourced by the window tests: expect_picture WHAT waits until window $id shows the opening's
# picture: its grey dial background fills the window once frames are presented, and the dial's
# marks grow on it within the first tenth of a second, so a window only cleared to grey (or to
# any one colour) is no picture. Loading the song and its samples takes longer on a busy
# machine, so it looks for up to 10 s. Uses the caller's $work folder and fail function.
expect_picture() {
    local mean=0 spread=0
    for _ in $(seq 20); do
        import -window "$id" "$work/frame.png" || fail "no screenshot"
        read -r mean spread < <(convert "$work/frame.png" -colorspace gray -format '%[fx:mean] %[fx:standard_deviation]' info:)
        awk -v m="$mean" -v s="$spread" 'BEGIN { exit !(m > 0.1 && s > 0.005) }' && return 0
        sleep 0.5
    done
    fail "$1: the window shows no picture (mean $mean, standard deviation $spread)"
}
