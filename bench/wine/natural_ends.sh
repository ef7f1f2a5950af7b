#!/usr/bin/env bash
# The Windows show under Wine played to its natural end N times in a row, each on a fresh
# Xvfb server, PulseAudio null sink and prefix (as the Wine tests make them), through Enter in
# its setup dialog; prints each run's exit code and time and the tally, and exits 1 if any run
# did not exit 0. Not part of ./dev test: N runs take N times the show's 155 s.
# Optionally beside BUSY busy processes (see bench/audio/under_load.sh).
# Usage: bench/wine/natural_ends.sh build-windows/src/app/vexlit.exe N [BUSY]
set -u
[ $# -ge 2 ] && [[ $2 =~ ^[0-9]+$ ]] || { echo "usage: natural_ends.sh vexlit.exe N [BUSY]" >&2; exit 2; }
exe=$(realpath "$1")
runs=$2
busy=${3:-0}
[ -f "$exe" ] || { echo "natural_ends.sh: no such file: $1" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
# Beside busy processes: the same runs, started by the busy-process runner.
[ "$busy" -gt 0 ] && exec "$here/../audio/under_load.sh" "$busy" "$0" "$exe" "$runs"
wine_tests=$here/../../tests/wine
root=$(mktemp -d)
cleanup() {
    "$wine_tests/make_prefix.sh" "$root/prefix.path" --remove
    rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
"$wine_tests/make_prefix.sh" "$root/prefix.path" >/dev/null || { echo "natural_ends.sh: no Wine prefix" >&2; exit 1; }

# One run in a subshell of its own, so that wine_env.sh's cleanup ends what the run started.
one_run() (
    work=$(mktemp -d)
    prefix_template=$(cat "$root/prefix.path")
    source "$wine_tests/wine_env.sh"
    start_xvfb
    start_pulse
    make_prefix
    started=$(date +%s)
    wine "$exe" >"$work/show.log" 2>&1 &
    show_pid=$!
    dialog=""
    for _ in $(seq 600); do
        dialog=$(xdotool search --onlyvisible --name '^vexlit 2026 b220$' 2>/dev/null | head -n1)
        [ -n "$dialog" ] && break
        sleep 0.05
    done
    [ -n "$dialog" ] || fail "no dialog"
    xdotool key --window "$dialog" Return
    for _ in $(seq 3000); do
        kill -0 $show_pid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $show_pid 2>/dev/null && fail "the show did not end within 300 s"
    wait $show_pid
    code=$?
    echo "exit $code after $(($(date +%s) - started)) s$(grep -h 'vexlit:' "$work/show.log" | sed 's/^/; /' | tr -d '\n')"
    [ $code -eq 0 ]
)

failed=0
for i in $(seq "$runs"); do
    said=$(one_run)
    code=$?
    echo "run $i: $said"
    [ $code -eq 0 ] || failed=$((failed + 1))
done
echo "natural ends: $((runs - failed)) of $runs exited 0"
[ $failed -eq 0 ]
