#!/usr/bin/env bash
# The overlay as a user meets it: a tap on "start overlay" starts the real overlay
# program, which receives records with the fake battery's figures; the window answers
# input during the wait for it; a second tap stops it and the feed reports its end.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/overlay_lib.sh"

e2e_screenshot "$window" before.png
button_area before.png button-before.png

# Screenshots into $1 until its button area differs from $2 by more ($3 = gt) or less
# ($3 = lt) than $4 pixels.
shows() {
    e2e_screenshot "$window" "$1"
    button_area "$1" "button-$1"
    [ "$(differing_pixels "$2" "button-$1")" -"$3" "$4" ]
}
e2e_click "$window" "$toggle_x" "$toggle_y"
e2e_wait_until 10 shows tapped.png button-before.png gt 50 || true
button_area tapped.png button-tapped.png
# During the wait for the overlay: open the help page, see it, and go back. (That the
# tap returns before the wait is timed on fake ports, in OverlayToggleTest: screenshots
# on a loaded machine take longer than the wait itself.)
e2e_click "$window" "$help_x" "$help_y"
e2e_wait_until 10 shows help.png button-tapped.png gt 2000 || true
e2e_click "$window" 600 21
e2e_wait_until 10 shows back.png button-tapped.png lt 50 || true

button_area tapped.png button-tapped.png
button_area help.png button-help.png
button_area back.png button-back.png
[ "$(differing_pixels button-before.png button-tapped.png)" -gt 50 ] || e2e_fail "the caption did not change on the tap"
[ "$(differing_pixels button-tapped.png button-help.png)" -gt 2000 ] || e2e_fail "the help page did not open during the wait"
[ "$(differing_pixels button-tapped.png button-back.png)" -lt 50 ] || e2e_fail "the main screen did not come back"

# The overlay starts, is found, and receives the fake battery's figures.
for _ in $(seq 1 100); do find_our_overlay && break; sleep 0.1; done
[ -n "$OVERLAY_PID" ] || e2e_fail "the overlay program did not start: $(cat out.txt)"
wait_for_log_lines 10
[ "$(head -n 5 "$QUORVANE_OVERLAY_LOG")" = "$expected_record" ] \
    || e2e_fail "the overlay received: $(cat "$QUORVANE_OVERLAY_LOG") / Quorvane printed: $(cat out.txt)"
[ "$(sed -n 6,10p "$QUORVANE_OVERLAY_LOG")" = "$expected_record" ] || e2e_fail "the second record differs: $(cat "$QUORVANE_OVERLAY_LOG")"
overlay_window=$(e2e_wait_window "Quorvane overlay" 5) || e2e_fail "no overlay window is shown"
geometry=$(xdotool getwindowgeometry "$overlay_window")
echo "$geometry" | grep -q "Position: 12,12" || e2e_fail "the overlay is not in the top-left corner: $geometry"

# The second tap stops the overlay; the feed notices within about 1.5 s and says so once.
e2e_click "$window" "$toggle_x" "$toggle_y"
for _ in $(seq 1 50); do overlay_ended && break; sleep 0.1; done
overlay_ended || e2e_fail "the overlay still runs after the second tap"
for _ in $(seq 1 30); do grep -q "Erro ao escrever no pipe:" out.txt && break; sleep 0.1; done
grep -qx "Processo com PID $OVERLAY_PID encerrado com sucesso." out.txt || e2e_fail "no stop message: $(cat out.txt)"
[ "$(grep -c "Erro ao escrever no pipe:" out.txt)" = 1 ] || e2e_fail "the end of the feed was not reported once: $(cat out.txt)"
e2e_screenshot "$window" stopped.png
button_area stopped.png button-stopped.png
[ "$(differing_pixels button-before.png button-stopped.png)" -lt 50 ] || e2e_fail "the caption is not \"start overlay\" again"

# With the flag clear again, closing the window leaves nothing to stop and ends with 0.
e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after closing the window: $(cat err.txt)"
echo "overlay: passed"
