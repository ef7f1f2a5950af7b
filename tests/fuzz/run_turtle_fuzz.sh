#!/usr/bin/env bash
# A short run of the interpreter's fuzzer, seeded with every built-in program behind a run
# header (time 5 s, tempo 120, seed 1, 4 beats per bar, 2 runs).
# Usage: run_turtle_fuzz.sh TURTLE_FUZZ PROGRAMS_BIN_DIR SECONDS
set -euo pipefail
fuzz=$1
programs=$2
seconds=$3
. "$(dirname "$0")/fuzz_run.sh"
seeds=0
shopt -s nullglob  # no programs: the message below, not cat's
for bin in "$programs"/*.bin; do
    { printf '\x00\x00\xa0\x40\x00\x00\xf0\x42\x01\x00\x00\x00\x04\x01'; cat "$bin"; } \
        >"$work/corpus/$(basename "$bin" .bin)"
    seeds=$((seeds + 1))
done
[ "$seeds" -gt 0 ] || { echo "turtle fuzz: no programs in $programs" >&2; exit 1; }
run_fuzzer turtle "$fuzz" "$seconds" 4096
