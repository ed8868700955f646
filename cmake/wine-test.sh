#!/usr/bin/env bash
# Runs one Windows test program under Wine (the cross build's test emulator). Wine's own
# Linux loader now and then aborts while the wine process exits ("Inconsistency detected
# by ld.so: dl-fini.c"), after the program has ended and reported; such a run tells
# nothing about the test, so it runs once more. Any other failure stands.
errors=$(mktemp "${TMPDIR:-/tmp}/quorvane-wine-test.XXXXXX")
trap 'rm -f "$errors"' EXIT
wine "$@" 2>"$errors"
status=$?
cat "$errors" >&2
if [ "$status" != 0 ] && grep -q "^Inconsistency detected by ld.so: dl-fini.c" "$errors"; then
    echo "wine-test: Wine's loader aborted at exit; running $1 once more" >&2
    wine "$@"
    status=$?
fi
exit "$status"
