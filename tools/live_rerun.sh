# Sourced by ./dev (and by its test): ctest_with_live_rerun DIR [CTEST ARGUMENTS...] runs ctest
# in build folder DIR with -j "$jobs" and the arguments; prints what failed on the first try
# and runs those once more when all of them are named in the array live_tests. A run that
# fails without naming a failed test (ctest killed, or an error before any test) fails at
# once, and so does a selection of no test at all.
ctest_with_live_rerun() {
  local dir=$1
  shift
  # A list left by an earlier run would name tests this run did not fail.
  local list=$dir/Testing/Temporary/LastTestsFailed.log
  rm -f "$list"
  (cd "$dir" && ctest -j "$jobs" --no-tests=error --output-on-failure "$@") && return 0
  local failed=() others=() name
  [ -f "$list" ] && mapfile -t failed < <(sed 's/^[0-9]*://' "$list")
  if [ ${#failed[@]} -eq 0 ]; then
    echo "ctest failed and named no failed test"
    return 1
  fi
  echo "failed on the first try: ${failed[*]}"
  for name in "${failed[@]}"; do
    [[ " ${live_tests[*]} " == *" $name "* ]] || others+=("$name")
  done
  if [ ${#others[@]} -ne 0 ]; then
    echo "not live, so not run again: ${others[*]}"
    return 1
  fi
  local pattern
  pattern="^($(IFS='|'; echo "${failed[*]}"))\$"
  echo "running the live tests that failed once more"
  (cd "$dir" && ctest --no-tests=error --output-on-failure -R "$pattern")
}
