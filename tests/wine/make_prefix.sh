#!/usr/bin/env bash
# Fixture: makes the template Wine prefix in a temporary folder and writes its path to
# PATH_FILE; with --remove, removes it again. Usage: make_prefix.sh PATH_FILE [--remove]
set -eu
path_file=$1
if [ "${2:-}" = "--remove" ]; then
    [ -s "$path_file" ] && rm -rf "$(dirname "$(cat "$path_file")")"
    rm -f "$path_file"
    exit 0
fi
root=$(mktemp -d)
export WINEPREFIX=$root/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME=$root
unset DISPLAY
wineboot -i >"$root/wineboot.log" 2>&1 || { cat "$root/wineboot.log"; exit 1; }
wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot left no registry"; exit 1; }
echo "$WINEPREFIX" >"$path_file"
echo "Wine prefix ready at $WINEPREFIX"
