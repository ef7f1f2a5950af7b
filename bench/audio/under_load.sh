#!/usr/bin/env bash
# Runs a command beside busy processes, as a crowded machine would: each busy process is an
# endless shell loop at normal priority; they end with the command, whatever way it ends.
# Usage: bench/audio/under_load.sh BUSY [--cpus LIST] COMMAND [ARGS...]
#   BUSY        how many busy processes, e.g. $((2 * $(nproc)))
#   --cpus LIST pins the busy processes and the command to those CPUs (taskset -c LIST)
# Example: bench/audio/under_load.sh 30 build/bench/audio/built_in_song_bench --benchmark_filter=Regions
set -u
usage() { echo "usage: under_load.sh BUSY [--cpus LIST] COMMAND [ARGS...]" >&2; exit 2; }
[ $# -ge 2 ] || usage
busy=$1
shift
[[ $busy =~ ^[0-9]+$ ]] || usage
pin=()
if [ "$1" = "--cpus" ]; then
    [ $# -ge 3 ] || usage
    pin=(taskset -c "$2")
    shift 2
fi
pids=()
cleanup() { [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null; }
trap cleanup EXIT
trap 'exit 130' INT TERM
for _ in $(seq "$busy"); do
    "${pin[@]}" sh -c 'while :; do :; done' &
    pids+=($!)
done
"${pin[@]}" "$@"
