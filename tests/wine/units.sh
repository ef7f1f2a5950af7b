#!/usr/bin/env bash
# Runs the Windows backend's own suite under Wine, with a display and a sound device.
# Usage: units.sh PREFIX_PATH_FILE vexlit_win32_tests.exe
prefix_template=$(cat "$1")
tests=$2
work=$(mktemp -d)
source "$(dirname "$0")/wine_env.sh"
start_xvfb
start_pulse
make_prefix
wine "$tests" --gtest_color=no 2> >(grep -v '^ALSA lib' >&2)
