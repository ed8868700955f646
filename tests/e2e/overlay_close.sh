#!/usr/bin/env bash
# Closing the window while the overlay runs and the flag is set: the close hook ends the
# overlay, the running feed does not hold up the exit, and Quorvane exits with status 0.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=overlay_lib.sh
source "$(dirname "$0")/overlay_lib.sh"
overlay_e2e_start
pid=$E2E_PID
window=$E2E_WINDOW

e2e_tap "$window" overlay
e2e_wait_until 10 overlay_find || e2e_fail "the tap started no overlay: $(cat out.txt)"
overlay_wait_log_lines 5 || e2e_fail "the overlay received no record: $(cat out.txt)"

e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat out.txt) $(cat err.txt)" 0 "$E2E_STATUS"
e2e_wait_until 3 overlay_ended || e2e_fail "the close hook left the overlay running"
grep -q "Erro ao encerrar o programa" out.txt && e2e_fail "the close hook reported a failure: $(cat out.txt)"
echo "overlay_close: passed"
