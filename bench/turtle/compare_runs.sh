#!/usr/bin/env bash
# Compares `vexlit-turtle run` output of two builds byte for byte: every file of a corpus
# directory and every built-in program, at several (time, seed) pairs. Prints the number of
# comparisons and the differences; exits non-zero when any output, stderr or exit code differs.
#
#   bench/turtle/compare_runs.sh REF_TOOL NEW_TOOL CORPUS_DIR
set -euo pipefail

if [ $# -ne 3 ] || [ ! -x "$1" ] || [ ! -x "$2" ] || [ ! -d "$3" ]; then
    echo "usage: $0 REF_TOOL NEW_TOOL CORPUS_DIR (two executables and a directory)" >&2
    exit 2
fi
ref=$1
new=$2
corpus=$3
programs_dir=$(cd "$(dirname "$0")/../../src/data/programs" && pwd)

# time seed pairs; times also as raw bit patterns (a NaN, a negative zero, a huge value).
corpus_pairs="0 0|1.25 1|130 0x9e3779b9|7.5 4294967295|0x7fc00000 7|0x80000000 3"
program_pairs="0 1|0.5 1|1.25 2|3 1|47.9 5|130 1|600.125 0xdeadbeef|0x7f800000 9"

# Runs one file at every pair with both tools; prints one line per difference and one
# "ran" line per comparison.
compare_file() {
    local file=$1 pairs=$2 ref=$3 new=$4
    local IFS='|'
    for pair in $pairs; do
        local time=${pair% *} seed=${pair#* }
        local a b ra=0 rb=0
        a=$("$ref" run "$file" --time "$time" --seed "$seed" --runs 3 --budget 200000 2>&1) || ra=$?
        b=$("$new" run "$file" --time "$time" --seed "$seed" --runs 3 --budget 200000 2>&1) || rb=$?
        echo ran
        if [ "$a" != "$b" ] || [ "$ra" != "$rb" ]; then
            echo "DIFF $file --time $time --seed $seed"
        fi
    done
}
export -f compare_file

log=$(mktemp)
trap 'rm -f "$log"' EXIT
total=$(find "$corpus" -maxdepth 1 -type f | wc -l)
echo "comparing $total corpus files and the built-in programs..." >&2
find "$corpus" -maxdepth 1 -type f -print0 |
    xargs -0 -P "$(nproc)" -n 50 bash -c 'for f in "$@"; do compare_file "$f" "$0" "'"$ref"'" "'"$new"'"; done' \
        "$corpus_pairs" >>"$log"
for program in "$programs_dir"/*.tasm; do
    compare_file "$program" "$program_pairs" "$ref" "$new" >>"$log"
done

runs=$(grep -c '^ran$' "$log" || true)
diffs=$(grep -c '^DIFF' "$log" || true)
grep '^DIFF' "$log" | head -20 >&2 || true
echo "files: $((total + $(ls "$programs_dir"/*.tasm | wc -l))) comparisons: $runs differences: $diffs"
[ "$diffs" -eq 0 ]
