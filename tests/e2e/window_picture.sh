# Sourced by the window tests: expect_picture WHAT waits until window $id shows the opening's
# picture (its grey dial background fills the window once frames are presented). Loading the
# song and its samples takes longer on a busy machine, so it looks for up to 10 s. Uses the
# caller's $work folder and fail function.
expect_picture() {
    local mean=0
    for _ in $(seq 20); do
        import -window "$id" "$work/frame.png" || fail "no screenshot"
        mean=$(convert "$work/frame.png" -colorspace gray -format '%[fx:mean]' info:)
        awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }' && return 0
        sleep 0.5
    done
    fail "$1: the window shows no picture (mean $mean)"
}
