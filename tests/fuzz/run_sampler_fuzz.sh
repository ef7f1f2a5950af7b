#!/usr/bin/env bash
# A short run of the sampler block loader's fuzzer, seeded with the built-in song's sample
# blocks as they are.
# Usage: run_sampler_fuzz.sh SAMPLER_FUZZ SAMPLE_BLOCK_DIR SECONDS
set -euo pipefail
fuzz=$1
blocks=$2
seconds=$3
. "$(dirname "$0")/fuzz_run.sh"
compgen -G "$blocks/*.blk" >/dev/null || { echo "sampler fuzz: no sample blocks in $blocks" >&2; exit 1; }
cp "$blocks"/*.blk "$work/corpus/"
# The harness ignores inputs past 64 KiB.
run_fuzzer sampler "$fuzz" "$seconds" 65536
