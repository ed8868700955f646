#!/usr/bin/env bash
# Start, stop, start again: the third tap must start a new overlay, not take the one
# that has just been stopped for a running one; closing the window with the flag set
# then ends that overlay and Quorvane exits with status 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/overlay_lib.sh"

e2e_click "$window" "$toggle_x" "$toggle_y"
for _ in $(seq 1 100); do find_our_overlay && break; sleep 0.1; done
first=$OVERLAY_PID
[ -n "$first" ] || e2e_fail "the first tap started no overlay: $(cat out.txt)"
wait_for_log_lines 5 || e2e_fail "the first overlay received no record: $(cat out.txt)"

e2e_click "$window" "$toggle_x" "$toggle_y"
for _ in $(seq 1 50); do overlay_ended && break; sleep 0.1; done
overlay_ended || e2e_fail "the second tap did not stop the overlay"
for _ in $(seq 1 30); do grep -q "Erro ao escrever no pipe:" out.txt && break; sleep 0.1; done

e2e_click "$window" "$toggle_x" "$toggle_y"
OVERLAY_PID=
for _ in $(seq 1 100); do find_our_overlay && [ "$OVERLAY_PID" != "$first" ] && break; OVERLAY_PID=; sleep 0.1; done
[ -n "$OVERLAY_PID" ] || e2e_fail "the third tap started no new overlay (overlay $first is $(e2e_process_state "$first")): $(cat out.txt)"
[ "$(grep -c "encerrado com sucesso" out.txt)" = 1 ] || e2e_fail "the third tap stopped a process: $(cat out.txt)"
lines=$(wc -l <"$QUORVANE_OVERLAY_LOG")
wait_for_log_lines $((lines + 5)) || e2e_fail "the new overlay received no record: $(cat out.txt)"
[ "$(tail -n 5 "$QUORVANE_OVERLAY_LOG")" = "$expected_record" ] || e2e_fail "the new overlay received: $(tail -n 5 "$QUORVANE_OVERLAY_LOG")"

e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after closing the window: $(cat out.txt) $(cat err.txt)"
for _ in $(seq 1 30); do overlay_ended && break; sleep 0.1; done
overlay_ended || e2e_fail "the close hook left the overlay running"
echo "overlay_again: passed"
