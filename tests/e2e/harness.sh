#!/usr/bin/env bash
# The harness keeps its promise that a failure says where it happened: a planted script
# that fails outside `|| e2e_fail` names its file, line, command and step, and goes no
# further; e2e_expect_same shows both sides, as a diff when they span lines. Checked with
# plain shell, not with the helpers under test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/quorvane-harness.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# Runs the planted script whose body is $1; sets STATUS, OUT and ERR.
run_planted() {
    printf 'set -euo pipefail\nSOURCE_DIR=%q\nsource %q\n%s\n' "$work" "$here/lib.sh" "$1" >"$work/planted.sh"
    STATUS=0
    (cd "$work" && bash planted.sh >out.txt 2>err.txt) || STATUS=$?
    OUT=$(cat "$work/out.txt")
    ERR=$(cat "$work/err.txt")
}

run_planted 'e2e_step "reading the planted file"
cat missing-file >/dev/null
echo "went on past the failure"'
[ "$STATUS" != 0 ] || fail "an unguarded failure let the script pass"
case "$OUT" in *"went on"*) fail "the script went on after the failure: $OUT" ;; esac
expected="FAILED in step 'reading the planted file': planted.sh:5: 'cat missing-file >/dev/null' exited with status 1"
grep -qxF "$expected" <<<"$ERR" || fail "the failure did not say where; standard error was: $ERR"

# A helper that fails unguarded is named by the caller's line, as written there.
run_planted 'e2e_wait_exit 999999999 0'
expected="FAILED: planted.sh:4: 'e2e_wait_exit 999999999 0' exited with status 1"
grep -qxF "$expected" <<<"$ERR" || fail "a failing helper is not named by its call: $ERR"

run_planted 'e2e_expect_same "the charge" "80 %" "20 %"'
[ "$STATUS" = 1 ] || fail "e2e_expect_same passed two different values (status $STATUS)"
grep -qxF "FAILED: the charge" <<<"$ERR" || fail "no FAILED line naming what: $ERR"
grep -qxF "  expected: '80 %'" <<<"$ERR" || fail "the expected side is not shown: $ERR"
grep -qxF "  actual:   '20 %'" <<<"$ERR" || fail "the actual side is not shown: $ERR"

# shellcheck disable=SC2016  # the planted script expands it
run_planted 'e2e_expect_same "the log" "$(printf "a\nb\nc")" "$(printf "a\nB\nc")"'
if ! grep -qxF -- "-b" <<<"$ERR" || ! grep -qxF -- "+B" <<<"$ERR"; then fail "several lines are not shown as a diff: $ERR"; fi

run_planted 'e2e_expect_same "equal sides" same same
echo "still here"'
if [ "$STATUS" != 0 ] || [ "$OUT" != "still here" ]; then fail "equal sides failed: status $STATUS, $ERR"; fi
echo "harness: passed"
