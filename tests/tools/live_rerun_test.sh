#!/usr/bin/env bash
# ./dev's second try (tools/live_rerun.sh) on a toy ctest project, as a table: each row runs
# ctest_with_live_rerun on a selection of the toy's tests and expects its exit code. A live
# test that fails once is run again and passes; anything else that fails, a ctest killed
# before it names a failure (even with an old list of failures left behind), and a selection
# of no test fail the run.
# Usage: live_rerun_test.sh LIVE_RERUN_SH
set -u
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/toy"
cat >"$work/toy/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(toy NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME fails COMMAND false)
# Fails on its first run in the folder TOY_MARKS names, passes after.
add_test(NAME flaky_live COMMAND sh -c "[ -e \"$TOY_MARKS/flaky\" ] || { touch \"$TOY_MARKS/flaky\"; exit 1; }")
add_test(NAME broken_live COMMAND false)
add_test(NAME sound_live COMMAND true)
# Ends the ctest that runs it before ctest can list any failure.
add_test(NAME kills_ctest COMMAND sh -c "kill -TERM $PPID; sleep 5")
CMAKE
cmake -S "$work/toy" -B "$work/build" -G Ninja >/dev/null || fail "the toy project does not configure"

jobs=2
live_tests=(flaky_live broken_live sound_live kills_ctest)
list=$work/build/Testing/Temporary/LastTestsFailed.log
#   selection | failures listed before the run | expected exit code
rows=(
    "^passes$;;0"
    "^(passes|flaky_live)$;;0"
    "^(passes|fails)$;;1"
    "^broken_live$;;1"
    "^kills_ctest$;;1"
    "^kills_ctest$;1:sound_live;1"
    "^none$;;1"
)
for row in "${rows[@]}"; do
    IFS=';' read -r selection stale expected <<<"$row"
    export TOY_MARKS=$work/marks.$RANDOM
    mkdir "$TOY_MARKS"
    mkdir -p "$(dirname "$list")"
    if [ -n "$stale" ]; then echo "$stale" >"$list"; else rm -f "$list"; fi
    (ctest_with_live_rerun "$work/build" -R "$selection") >"$work/out.log" 2>&1
    code=$?
    [ "$code" -eq 0 ] || code=1
    [ "$code" -eq "$expected" ] ||
        fail "-R '$selection'${stale:+ with '$stale' listed before}: exit $code, expected $expected: $(tail -n 5 "$work/out.log")"
done
echo "live rerun test: ${#rows[@]} rows as expected"
