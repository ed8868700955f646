#!/usr/bin/env bash
# Optimize, then a game session, then Reopen, as a user meets them: the session adds what
# it closes to what Optimize closed, takes out what it reopened at its end, and Reopen
# then starts only what is still closed, so one copy of each program runs and nothing is
# lost. Runs in a private pid namespace with its own /proc, so the only processes
# Quorvane can see, close or start are this test's own.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_enter_process_namespace "the optimizer closes programs; it may only see this test's own"

count_running() { e2e_running_named "$1" | wc -l; }
log_is() { [ "$(cat logs/closedProcess.txt)" = "$1" ]; }

e2e_data_tree
e2e_xvfb

supplies="$E2E_WORK/supplies"
e2e_discharging_battery "$supplies"

# Busy programs of this test: copies of `yes` (output on the null device) under names of
# their own. `busynotes` is running when the user taps Optimize; `busychat` starts after.
mkdir bin
for name in busynotes busychat gamebusy; do cp "$(command -v yes)" "bin/$name"; done
start_busy() {
    "$PWD/bin/$1" >/dev/null 2>&1 </dev/null &
    E2E_PIDS+=($!)
}
printf '%s' '{"bash":"true","sleep":"true","xdotool":"true","xdpyinfo":"true","cat":"true","grep":"true","seq":"true","unshare":"true","wc":"true","pgrep":"true","Xvfb":"true"}' \
    > src/Configurations/whitelist.json
printf '%s' '{"gamebusy":"true"}' > src/Configurations/games.json
printf '%s' '{"optimizeWhenAGameStarts":true,"startOverlayWithAGame":false,"reopenWhenTheGameEnds":true}' \
    > src/Configurations/settings.json
: > logs/closedProcess.txt
start_busy busynotes
e2e_wait_until 10 e2e_is_running busynotes || e2e_fail "busynotes did not start"

e2e_launch_on_fake_supplies "$supplies" "$QUORVANE_BIN"
app=$E2E_PID
window=$E2E_WINDOW

feedback=$(e2e_optimize_confirmed "$app" "$window") || e2e_fail "optimize did not run"
e2e_wait_until 10 e2e_is_gone busynotes || e2e_fail "Optimize did not close busynotes: $(cat out.txt)"
notes_line="busynotes: $PWD/bin/busynotes"
e2e_wait_until 10 log_is "$notes_line" || e2e_fail "after Optimize the log holds: $(cat logs/closedProcess.txt)"
e2e_press_return_in "$feedback"
e2e_wait_dialog_gone "$feedback" "$app" || e2e_fail "the information dialog stayed open"

start_busy busychat
e2e_wait_until 10 e2e_is_running busychat || e2e_fail "busychat did not start"
"$PWD/bin/gamebusy" >/dev/null 2>&1 </dev/null &
game=$!
E2E_PIDS+=("$game")
e2e_wait_until 10 e2e_is_gone busychat || e2e_fail "the session did not close busychat: $(cat out.txt)"
chat_line="busychat: $PWD/bin/busychat"
e2e_wait_until 10 log_is "$notes_line
$chat_line" || e2e_fail "during the session the log holds: $(cat logs/closedProcess.txt)"

kill "$game"
wait "$game" 2>/dev/null || true
e2e_wait_until 10 e2e_is_running busychat || e2e_fail "the session's end did not reopen busychat: $(cat out.txt)"
e2e_wait_until 10 log_is "$notes_line" || e2e_fail "after the session the log holds: $(cat logs/closedProcess.txt)"

e2e_tap "$window" reopen
e2e_wait_until 10 e2e_is_running busynotes || e2e_fail "Reopen did not start busynotes: $(cat out.txt)"
# The close is handled after the tap's handler has issued every start, so once Quorvane
# has ended, whatever Reopen started runs; the programs it started outlive it.
e2e_close_window "$window"
e2e_wait_exit "$app" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
e2e_expect_same "copies of busychat running" 1 "$(count_running busychat)"
e2e_expect_same "copies of busynotes running" 1 "$(count_running busynotes)"
echo "closed programs record: passed"
