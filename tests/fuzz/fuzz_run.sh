# Sourced by the short fuzz runs: a work folder with an empty corpus/, and the run itself.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"

# run_fuzzer LABEL FUZZER SECONDS MAX_LEN: runs FUZZER on the corpus for SECONDS; prints the
# units run and the peak memory, or the end of the log on failure.
run_fuzzer() {
    cd "$work"
    "$2" -max_total_time="$3" -max_len="$4" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 corpus \
        2>"$work/log" || { tail -n 60 "$work/log"; exit 1; }
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$work/log" | sed "s/^/$1 fuzz: /"
}
