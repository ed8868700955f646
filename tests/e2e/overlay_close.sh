#!/usr/bin/env bash
# Closing the window while the overlay runs and the flag is set: the close hook ends the
# overlay, the running feed does not hold up the exit, and Quorvane exits with status 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/overlay_lib.sh"

e2e_click "$window" "$toggle_x" "$toggle_y"
for _ in $(seq 1 100); do find_our_overlay && break; sleep 0.1; done
[ -n "$OVERLAY_PID" ] || e2e_fail "the tap started no overlay: $(cat out.txt)"
wait_for_log_lines 5 || e2e_fail "the overlay received no record: $(cat out.txt)"

e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after closing the window: $(cat out.txt) $(cat err.txt)"
for _ in $(seq 1 30); do overlay_ended && break; sleep 0.1; done
overlay_ended || e2e_fail "the close hook left the overlay running"
grep -q "Erro ao encerrar o programa" out.txt && e2e_fail "the close hook reported a failure: $(cat out.txt)"
echo "overlay_close: passed"
