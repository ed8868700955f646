#!/usr/bin/env bash
# Runs one Windows test program under Wine (the cross build's test emulator). Two kinds
# of run tell nothing about the test, so they run once more:
# - Wine's own Linux loader now and then aborts while the wine process exits
#   ("Inconsistency detected by ld.so: dl-fini.c"), after the program has ended and
#   reported;
# - now and then, on a loaded machine, wine fails at once without having started the
#   program: it ends non-zero having printed nothing on standard output (a test program
#   always prints its header first);
# - now and then, on a loaded machine, the wine process ends non-zero and silent after
#   the program reported every test passed (GoogleTest's closing "[  PASSED  ]" line
#   and nothing on standard error): the exit, not the test, went wrong;
# - now and then, on a loaded machine, Wine's X11 driver asks the X server about a window
#   it has destroyed already ("X Error of failed request: BadWindow") and the process
#   ends there, in the middle of a test.
# Any other failure stands, and so does a second run's.
output=$(mktemp "${TMPDIR:-/tmp}/quorvane-wine-test.XXXXXX")
errors=$(mktemp "${TMPDIR:-/tmp}/quorvane-wine-test.XXXXXX")
trap 'rm -f "$output" "$errors"' EXIT

run_once() {
    wine "$@" 2>"$errors" | tee "$output"
    status=${PIPESTATUS[0]}
    cat "$errors" >&2
}

run_once "$@"
if [ "$status" != 0 ]; then
    if grep -q "^X Error of failed request:  BadWindow" "$errors" "$output"; then
        echo "wine-test: Wine's X11 driver met a window it had destroyed; running $1 once more" >&2
        run_once "$@"
    elif grep -q "^Inconsistency detected by ld.so: dl-fini.c" "$errors"; then
        echo "wine-test: Wine's loader aborted at exit; running $1 once more" >&2
        run_once "$@"
    elif [ ! -s "$output" ]; then
        echo "wine-test: $1 ended with $status having printed nothing, so Wine never ran it; running it once more" >&2
        run_once "$@"
    elif [ ! -s "$errors" ] && tail -n 1 "$output" | tr -d '\r' | grep -q '^\[  PASSED  \] '; then
        echo "wine-test: $1 ended with $status after reporting every test passed; running it once more" >&2
        run_once "$@"
    fi
fi
exit "$status"
