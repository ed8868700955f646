#!/usr/bin/env bash
# Start, stop, start again: the third tap must start a new overlay, not take the one
# that has just been stopped for a running one; closing the window with the flag set
# then ends that overlay and Quorvane exits with status 0.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=overlay_lib.sh
source "$(dirname "$0")/overlay_lib.sh"
overlay_e2e_start
pid=$E2E_PID
window=$E2E_WINDOW

e2e_tap "$window" overlay
e2e_wait_until 10 overlay_find || e2e_fail "the first tap started no overlay: $(cat out.txt)"
first=$OVERLAY_PID
overlay_wait_log_lines 5 || e2e_fail "the first overlay received no record: $(cat out.txt)"

e2e_tap "$window" overlay
e2e_wait_until 5 overlay_ended || e2e_fail "the second tap did not stop the overlay"
e2e_wait_until 3 grep -q "Erro ao escrever no pipe:" out.txt || true  # the feed's end; not what this test is about

# A running overlay other than the first one.
new_overlay_found() { overlay_find && [ "$OVERLAY_PID" != "$first" ]; }
e2e_tap "$window" overlay
e2e_wait_until 10 new_overlay_found ||
    e2e_fail "the third tap started no new overlay (overlay $first is $(e2e_process_state "$first")): $(cat out.txt)"
e2e_expect_same "the third tap stopped a process: $(cat out.txt)" 1 "$(grep -c "encerrado com sucesso" out.txt)"
lines=$(wc -l <"$QUORVANE_OVERLAY_LOG")
overlay_wait_log_lines $((lines + 5)) || e2e_fail "the new overlay received no record: $(cat out.txt)"
[ "$(tail -n 5 "$QUORVANE_OVERLAY_LOG")" = "$(overlay_expected_record)" ] ||
    e2e_fail "the new overlay received: $(tail -n 5 "$QUORVANE_OVERLAY_LOG")"

e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat out.txt) $(cat err.txt)" 0 "$E2E_STATUS"
e2e_wait_until 3 overlay_ended || e2e_fail "the close hook left the overlay running"
echo "overlay_again: passed"
