#!/usr/bin/env bash
# A game reached by exec: a launcher script of this test's own waits three seconds and
# then execs the listed game in its own process, as launchers and Wine wrappers do. The
# session starts at the next polls (the program that is not whitelisted is closed), and
# ends, recorded under the game's name, when the game does. Runs in a private pid
# namespace with its own /proc, so Quorvane sees only this test's own processes.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_enter_process_namespace "the optimizer closes programs; it may only see this test's own"


e2e_data_tree
e2e_xvfb
supplies="$E2E_WORK/supplies"
e2e_discharging_battery "$supplies"

mkdir bin
for name in busyclose gamebusy; do cp "$(command -v yes)" "bin/$name"; done
cat >bin/launcher <<LAUNCHER
#!/bin/bash
sleep 3
# Told from here, just before the exec: looked at from the test, the game may already run.
if pgrep -x busyclose >/dev/null; then echo running; else echo gone; fi >"$PWD/busyclose-before-exec"
date +%s%N >"$PWD/exec-at"
exec "$PWD/bin/gamebusy" >/dev/null
LAUNCHER
chmod +x bin/launcher
"$PWD/bin/busyclose" >/dev/null 2>&1 </dev/null &
E2E_PIDS+=($!)
printf '%s' '{"bash":"true","sleep":"true","date":"true","xdotool":"true","xdpyinfo":"true","cat":"true","grep":"true","seq":"true","unshare":"true"}' \
    > src/Configurations/whitelist.json
printf '%s' '{"gamebusy":"true"}' > src/Configurations/games.json
printf '%s' '{"optimizeWhenAGameStarts":true,"startOverlayWithAGame":false,"reopenWhenTheGameEnds":false}' \
    > src/Configurations/settings.json
e2e_wait_until 10 e2e_is_running busyclose || e2e_fail "busyclose did not start"

e2e_launch_on_fake_supplies "$supplies" "$QUORVANE_BIN"
app=$E2E_PID
window=$E2E_WINDOW

"$PWD/bin/launcher" </dev/null &
launcher=$!
E2E_PIDS+=("$launcher")
e2e_wait_until 10 test -s exec-at || e2e_fail "the launcher did not reach its exec"
e2e_expect_same "busyclose just before the exec" running "$(cat busyclose-before-exec)"
e2e_wait_until 10 e2e_is_gone busyclose || e2e_fail "the game reached by exec started no session: $(cat out.txt)"
echo "game reached by exec: session started $((($(date +%s%N) - $(cat exec-at)) / 1000000)) ms after the exec (at most)"
e2e_alive "$launcher" || e2e_fail "the game was closed"
e2e_expect_same "the launcher's process does not run the game" gamebusy "$(cat "/proc/$launcher/comm")"

kill "$launcher"
wait "$launcher" 2>/dev/null || true
e2e_wait_until 10 test -s logs/gameSessions.tsv || e2e_fail "no session was recorded"
IFS=$'\t' read -r _ _ name _ <<<"$(grep -v '^#' logs/gameSessions.tsv)"
e2e_expect_same "the session names \"$name\"" gamebusy "$name"

e2e_close_window "$window"
e2e_wait_exit "$app" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status $E2E_STATUS after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
echo "game exec: passed"
