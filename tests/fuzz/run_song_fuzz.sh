#!/usr/bin/env bash
# A short run of the song loader's fuzzer, seeded with the built-in song and small songs cut
# from it. Usage: run_song_fuzz.sh SONG_FUZZ SONG_BIN SECONDS
set -euo pipefail
fuzz=$1
song=$2
seconds=$3
. "$(dirname "$0")/fuzz_run.sh"
cp "$song" "$work/corpus/built_in"
head -c 64 "$song" >"$work/corpus/head"
run_fuzzer song "$fuzz" "$seconds" 65536
