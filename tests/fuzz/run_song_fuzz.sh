#!/usr/bin/env bash
# A short run of the song loader's fuzzer, seeded with the built-in song and small songs cut
# from it. Usage: run_song_fuzz.sh SONG_FUZZ SONG_BIN SECONDS
set -euo pipefail
fuzz=$1
song=$2
seconds=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$song" "$work/corpus/built_in"
head -c 64 "$song" >"$work/corpus/head"
cd "$work"
"$fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 corpus \
    2>"$work/log" || { tail -n 60 "$work/log"; exit 1; }
grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$work/log" | sed "s/^/song fuzz: /"
