#!/usr/bin/env bash
# Another user's programs beside ours, in a private pid namespace: a second uid made
# with setpriv runs a busy program and a program named like the overlay. The overlay
# tap starts and stops only our own overlay, optimize closes and logs only our own busy
# program, and the close hook ends only our overlay; the other user's keep running.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=overlay_lib.sh
source "$(dirname "$0")/overlay_lib.sh"
if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    command -v setpriv >/dev/null || e2e_skip "setpriv is missing"
fi
overlay_e2e_start
pid=$E2E_PID
window=$E2E_WINDOW

other=4242
# The other user may run the programs of this tree but write none of it.
chmod 711 "$E2E_WORK"
mkdir -m 755 bin
for name in busyown busyforeign; do cp "$(command -v yes)" "bin/$name"; done
cp "$(command -v sleep)" bin/overlay.exe
as_other=(setpriv --reuid "$other" --regid "$other" --clear-groups)
"${as_other[@]}" "$PWD/bin/overlay.exe" 600 >/dev/null 2>&1 </dev/null &
foreign_overlay=$!
"${as_other[@]}" "$PWD/bin/busyforeign" >/dev/null 2>&1 </dev/null &
foreign_busy=$!
"$PWD/bin/busyown" >/dev/null 2>&1 </dev/null &
own_busy=$!
E2E_PIDS+=("$foreign_overlay" "$foreign_busy" "$own_busy")
printf '%s' '{"bash":"true","sleep":"true","xdotool":"true","xdpyinfo":"true","cat":"true","grep":"true","seq":"true"}' \
    > src/Configurations/whitelist.json

owned_by() { [ "$(awk '/^Uid:/ { print $2 }' "/proc/$1/status")" = "$2" ]; }
e2e_wait_until 10 owned_by "$foreign_overlay" "$other" || e2e_fail "the other user's overlay.exe did not start"
e2e_wait_until 10 owned_by "$foreign_busy" "$other" || e2e_fail "the other user's busy program did not start"
e2e_expect_same "the other user's program is not named overlay.exe" overlay.exe "$(cat "/proc/$foreign_overlay/comm")"

# Our own overlay: a running process of our uid named Overlay.exe.
own_overlay() {
    OVERLAY_PID=$(e2e_running_named Overlay.exe -U "$(id -u)" | head -n 1)
    [ -n "$OVERLAY_PID" ]
}

# Tap 1: the other user's overlay.exe is not ours, so our own is started and fed.
e2e_tap "$window" overlay
e2e_wait_until 15 own_overlay || e2e_fail "the tap started no overlay of ours: $(cat out.txt)"
overlay_wait_log_lines 5 || e2e_fail "our overlay received no record: $(cat out.txt)"
e2e_alive "$foreign_overlay" || e2e_fail "the tap stopped the other user's overlay.exe"
grep -q "$foreign_overlay" out.txt && e2e_fail "the tap addressed the other user's overlay: $(cat out.txt)"

# Tap 2: stops our overlay, by its id.
ours=$OVERLAY_PID
e2e_tap "$window" overlay
e2e_wait_until 10 grep -q "Processo com PID $ours encerrado com sucesso." out.txt \
    || e2e_fail "the second tap did not stop our overlay: $(cat out.txt)"
e2e_alive "$foreign_overlay" || e2e_fail "the second tap stopped the other user's overlay.exe"

# Optimize: only our own busy program is closed and logged.
confirm=$(e2e_tap_optimize "$pid" "$window") || e2e_fail "no confirmation dialog after optimize"
e2e_press_return_in "$confirm"
e2e_wait_dialog_gone "$confirm" "$pid" || e2e_fail "the confirmation dialog stayed open"
feedback=$(e2e_wait_dialog_titled "$pid" "$window" "$(e2e_english_text "dialog complete")") ||
    e2e_fail "no information dialog after the run"
e2e_wait_until 10 e2e_ended "$own_busy" || e2e_fail "our busy program still runs after optimize"
e2e_alive "$foreign_busy" || e2e_fail "optimize closed the other user's program"
e2e_alive "$foreign_overlay" || e2e_fail "optimize closed the other user's overlay.exe"
e2e_expect_same "log holds" "busyown: $PWD/bin/busyown" "$(cat logs/closedProcess.txt)"
e2e_expect_same "log mode" 644 "$(stat -c %a logs/closedProcess.txt)"
e2e_press_return_in "$feedback"
e2e_wait_dialog_gone "$feedback" "$pid" || e2e_fail "the information dialog stayed open"

# Tap 3 starts our overlay again; closing the window with the flag set ends only ours.
e2e_tap "$window" overlay
e2e_wait_until 15 own_overlay || e2e_fail "the third tap started no overlay: $(cat out.txt)"
e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat out.txt) $(cat err.txt)" 0 "$E2E_STATUS"
e2e_wait_until 5 overlay_ended || e2e_fail "the close hook left our overlay running"
e2e_alive "$foreign_overlay" || e2e_fail "the close hook ended the other user's overlay.exe"
echo "other_user: passed"
