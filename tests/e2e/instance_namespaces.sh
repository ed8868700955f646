#!/usr/bin/env bash
# The instance lock across PID namespaces: an instance killed in one namespace leaves a
# lock naming pid 1, which in the next fresh namespace is the new start itself. That
# start takes the lock over at once; a start in a third namespace then finds the live
# holder and asks it to come forward instead of running beside it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_require_root "starting instances in PID namespaces of their own"
unshare --pid --fork --mount-proc --kill-child true 2>/dev/null \
    || e2e_skip "unshare --pid --fork --mount-proc --kill-child is not permitted here"

e2e_data_tree
e2e_xvfb
mkdir -m 700 run
export XDG_RUNTIME_DIR=$PWD/run
in_namespace=(unshare --pid --fork --mount-proc --kill-child)
windows() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | wc -l; }
no_window() { [ "$(windows)" = 0 ]; }
lock_file() { find run -name 'quorvane-*.lock' | head -n 1; }

e2e_launch "${in_namespace[@]}" "$QUORVANE_BIN"
crashed=$E2E_PID
e2e_expect_same "the lock does not name pid 1: $(cat "$(lock_file)")" 1 "$(head -n 1 "$(lock_file)")"
kill -KILL "$crashed"
e2e_wait_exit "$crashed" 10 || e2e_fail "the killed instance is still running"
e2e_wait_until 10 no_window || e2e_fail "the killed instance's window stayed"
[ -n "$(lock_file)" ] || e2e_fail "the killed instance left no lock to test with"

e2e_launch "${in_namespace[@]}" "$QUORVANE_BIN"
holder=$E2E_PID
grep -q "without a single-instance check" err.txt && e2e_fail "the stale lock was not taken over: $(cat err.txt)"

"${in_namespace[@]}" "$QUORVANE_BIN" >out3.txt 2>err3.txt &
third=$!
E2E_PIDS+=("$third")
e2e_wait_exit "$third" 30 || e2e_fail "a start beside the live holder keeps running ($(windows) windows)"
e2e_expect_same "exit status of a start beside the live holder: $(cat err3.txt)" 0 "$E2E_STATUS"
e2e_alive "$holder" || e2e_fail "the holder ended"
e2e_expect_same "windows with one data tree" 1 "$(windows)"
echo "instance_namespaces: passed"
