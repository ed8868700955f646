#!/usr/bin/env bash
# The overlay as a user meets it: a tap on "start overlay" starts the real overlay
# program, which receives records with the fake battery's figures; the window answers
# input during the wait for it; a second tap stops it and the feed reports its end.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=overlay_lib.sh
source "$(dirname "$0")/overlay_lib.sh"
overlay_e2e_start
pid=$E2E_PID
window=$E2E_WINDOW

e2e_screenshot "$window" before.png
e2e_crop before.png overlay button-before.png

# Screenshots into $1 until its overlay button differs from picture $2 in `more` or
# `fewer` ($3) than $4 pixels.
shows() {
    e2e_screenshot "$window" "$1"
    e2e_crop "$1" overlay "button-$1"
    e2e_count_is "$(e2e_differing_pixels "$2" "button-$1")" "$3" "$4"
}
e2e_tap "$window" overlay
e2e_wait_until 10 shows tapped.png button-before.png more 50 || true
e2e_crop tapped.png overlay button-tapped.png
# During the wait for the overlay: open the help page, see it, and go back. (That the
# tap returns before the wait is timed on fake ports, in OverlayToggleTest: screenshots
# on a loaded machine take longer than the wait itself.)
e2e_tap "$window" informations
e2e_wait_until 10 shows help.png button-tapped.png more 2000 || true
e2e_tap_back "$window"
e2e_wait_until 10 shows back.png button-tapped.png fewer 50 || true

e2e_crop tapped.png overlay button-tapped.png
e2e_crop help.png overlay button-help.png
e2e_crop back.png overlay button-back.png
[ "$(e2e_differing_pixels button-before.png button-tapped.png)" -gt 50 ] || e2e_fail "the caption did not change on the tap"
[ "$(e2e_differing_pixels button-tapped.png button-help.png)" -gt 2000 ] || e2e_fail "the help page did not open during the wait"
[ "$(e2e_differing_pixels button-tapped.png button-back.png)" -lt 50 ] || e2e_fail "the main screen did not come back"

# The overlay starts, is found, and receives the fake battery's figures.
e2e_wait_until 10 overlay_find || e2e_fail "the overlay program did not start: $(cat out.txt)"
overlay_wait_log_lines 10 || true  # the comparisons below say what arrived
expected_record=$(overlay_expected_record)
[ "$(head -n 5 "$QUORVANE_OVERLAY_LOG")" = "$expected_record" ] \
    || e2e_fail "the overlay received: $(cat "$QUORVANE_OVERLAY_LOG") / Quorvane printed: $(cat out.txt)"
e2e_expect_same "the second record differs: $(cat "$QUORVANE_OVERLAY_LOG")" "$expected_record" "$(sed -n 6,10p "$QUORVANE_OVERLAY_LOG")"
overlay_window=$(e2e_wait_window "Quorvane overlay" 5) || e2e_fail "no overlay window is shown"
geometry=$(xdotool getwindowgeometry "$overlay_window")
echo "$geometry" | grep -q "Position: 12,12" || e2e_fail "the overlay is not in the top-left corner: $geometry"

# The second tap stops the overlay; the feed notices within about 1.5 s and says so once.
e2e_tap "$window" overlay
e2e_wait_until 5 overlay_ended || e2e_fail "the overlay still runs after the second tap"
e2e_wait_until 3 grep -q "Erro ao escrever no pipe:" out.txt || true  # counted below
grep -qx "Processo com PID $OVERLAY_PID encerrado com sucesso." out.txt || e2e_fail "no stop message: $(cat out.txt)"
e2e_expect_same "the end of the feed was not reported once: $(cat out.txt)" 1 "$(grep -c "Erro ao escrever no pipe:" out.txt)"
e2e_screenshot "$window" stopped.png
e2e_crop stopped.png overlay button-stopped.png
[ "$(e2e_differing_pixels button-before.png button-stopped.png)" -lt 50 ] || e2e_fail "the caption is not \"start overlay\" again"

# With the flag clear again, closing the window leaves nothing to stop and ends with 0.
e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
echo "overlay: passed"
