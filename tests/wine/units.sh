#!/usr/bin/env bash
# Runs the Windows backend's own suite under Wine, with a display and a sound device; with
# --silent, only the cases for a machine without sound, and no sound server.
# Usage: units.sh PREFIX_PATH_FILE vexlit_win32_tests.exe [--silent]
prefix_template=$(cat "$1")
tests=$2
work=$(mktemp -d)
source "$(dirname "$0")/wine_env.sh"
start_xvfb
if [ "${3:-}" = "--silent" ]; then
    # No server to find: a private runtime folder and home with nothing in them.
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime PULSE_SERVER=unix:$work/no-such-socket
    mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
    filter='*Silent*'
else
    start_pulse
    filter='-*Silent*'
fi
make_prefix
wine "$tests" --gtest_color=no --gtest_filter="$filter" 2> >(grep -v '^ALSA lib' >&2)
