# Sourced by the tests of the checks themselves: judge WHAT PASSES CHECK [ARGUMENTS...] runs
# the check in a subshell (a failing check exits it) and, where its verdict is not PASSES (1:
# a pass, 0: a failure), prints why and sets status to 1. Uses the caller's $work folder.
status=0
judge() {
    local what=$1 passes=$2 code
    shift 2
    ("$@") >"$work/judged.log" 2>&1
    code=$?
    if [ $((code == 0)) -ne "$passes" ]; then
        echo "FAIL: $what: exit $code, expected $([ "$passes" -eq 1 ] && echo a pass || echo a failure):" \
            "$(cat "$work/judged.log")"
        status=1
    fi
}
