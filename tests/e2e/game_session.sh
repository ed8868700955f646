#!/usr/bin/env bash
# A game session as a user lives it, with the three switches on: the game's start
# closes the program that is not whitelisted (never the game) and starts the overlay;
# its end starts that program again, stops the overlay and records the session with the
# energy the fake battery lost meanwhile. Runs in a private pid namespace with its own
# /proc, so the only processes Quorvane can see, close or start are this test's own.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_enter_process_namespace "the optimizer closes programs; it may only see this test's own"


e2e_data_tree
e2e_xvfb

# 30 of 50 Wh, discharging at 20 W.
supplies="$E2E_WORK/supplies"
e2e_discharging_battery "$supplies"

# Busy programs of this test: copies of `yes` (output on the null device) under names
# of their own, in a folder of the temp tree. The game is one of them.
mkdir bin
for name in busyclose busykeep gamebusy; do cp "$(command -v yes)" "bin/$name"; done
for name in busyclose busykeep; do
    "$PWD/bin/$name" >/dev/null 2>&1 </dev/null &
    E2E_PIDS+=($!)
done
# The test's own shell and tools are whitelisted, so only the busy programs are candidates.
printf '%s' '{"busykeep":"true","bash":"true","sleep":"true","xdotool":"true","xdpyinfo":"true","cat":"true","grep":"true","seq":"true","unshare":"true"}' \
    > src/Configurations/whitelist.json
printf '%s' '{"gamebusy":"true"}' > src/Configurations/games.json
printf '%s' '{"optimizeWhenAGameStarts":true,"startOverlayWithAGame":true,"reopenWhenTheGameEnds":true}' \
    > src/Configurations/settings.json
for name in busyclose busykeep; do e2e_wait_until 10 e2e_is_running "$name" || e2e_fail "$name did not start"; done

e2e_step "starting Quorvane beside the busy programs"
e2e_launch_on_fake_supplies "$supplies" "$QUORVANE_BIN"
app=$E2E_PID
window=$E2E_WINDOW
# Nothing happens before the game starts.
e2e_is_running busyclose || e2e_fail "busyclose was closed before any game started"
[ -e logs/gameSessions.tsv ] && e2e_fail "a session was recorded before any game started"

e2e_step "the game starts"
"$PWD/bin/gamebusy" >/dev/null 2>&1 </dev/null &
game=$!
E2E_PIDS+=("$game")
e2e_wait_until 10 e2e_is_gone busyclose || e2e_fail "busyclose still runs 10 s after the game started: $(cat out.txt)"
e2e_alive "$game" || e2e_fail "the game was closed"
e2e_is_running busykeep || e2e_fail "the whitelisted busykeep was closed"
e2e_wait_until 10 e2e_is_running Overlay.exe || e2e_fail "the overlay did not start with the game"
grep -qx "busyclose: $PWD/bin/busyclose" logs/closedProcess.txt || e2e_fail "log holds: $(cat logs/closedProcess.txt)"

e2e_step "the game ends"
# The game drew 3.5 Wh.
e2e_discharging_battery "$supplies" 26500000
kill "$game"
wait "$game" 2>/dev/null || true
e2e_wait_until 10 e2e_is_running busyclose || e2e_fail "busyclose was not reopened: $(cat out.txt)"
e2e_wait_until 10 e2e_is_gone Overlay.exe || e2e_fail "the overlay the session started still runs"
e2e_expect_same "busykeep was started again" 1 "$(e2e_running_named busykeep | wc -l)"
e2e_wait_until 10 test -s logs/gameSessions.tsv || e2e_fail "no session was recorded"

records=$(grep -v '^#' logs/gameSessions.tsv)
e2e_expect_same "not one session line: $(cat logs/gameSessions.tsv)" 1 "$(printf '%s\n' "$records" | wc -l)"
IFS=$'\t' read -r start end name at_start at_end energy power <<<"$records"
e2e_expect_same "the session's game" gamebusy "$name"
e2e_expect_same "the session's energy in Wh" 3.50 "$energy"
{ [ "$at_start" = 60.00 ] && [ "$at_end" = 53.00 ]; } || e2e_fail "charge went from $at_start to $at_end"
[ "$end" -ge "$start" ] || e2e_fail "the session ended at $end before its start at $start"
[ -n "$power" ] || e2e_fail "no average power"
e2e_expect_same "no header line" "#" "$(head -c 1 logs/gameSessions.tsv)"

e2e_step "closing the window"
e2e_close_window "$window"
e2e_wait_exit "$app" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
echo "game session: passed"
