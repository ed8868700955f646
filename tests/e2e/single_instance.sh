#!/usr/bin/env bash
# One instance per data tree: a lock left by a killed instance does not stop the next
# start, and a second data tree runs its own instance beside the first.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_data_tree
e2e_xvfb
mkdir -m 700 run
export XDG_RUNTIME_DIR=$PWD/run
windows() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | wc -l; }

e2e_launch "$QUORVANE_BIN"
crashed=$E2E_PID
[ -n "$(find run -name 'quorvane-*.lock')" ] || e2e_fail "no lock file in the runtime folder: $(ls run)"
kill -KILL "$crashed"
e2e_wait_exit "$crashed" 10 || e2e_fail "the killed instance is still running"
[ -n "$(find run -name 'quorvane-*.lock')" ] || e2e_fail "the killed instance left no lock to test with"

e2e_launch "$QUORVANE_BIN"
first=$E2E_PID

# Another tree: its own instance, not a raise of the first one.
other=$E2E_WORK/other
mkdir "$other"
cp -r src assets logs "$other/"
(cd "$other" && exec "$QUORVANE_BIN") >out2.txt 2>err2.txt &
second=$!
E2E_PIDS+=("$second")
two_windows_or_ended() { [ "$(windows)" = 2 ] || ! kill -0 "$second" 2>/dev/null; }
e2e_wait_until 30 two_windows_or_ended || true  # the checks below say which
status=running
kill -0 "$second" 2>/dev/null || { wait "$second" || true; status=ended; }
e2e_expect_same "windows with two data trees (second start $status: $(cat err2.txt))" 2 "$(windows)"
kill -0 "$first" || e2e_fail "the first instance ended"
kill "$second" 2>/dev/null || e2e_fail "the second instance ended on its own: $(cat err2.txt)"
wait "$second" 2>/dev/null || true
echo "single_instance: passed"
