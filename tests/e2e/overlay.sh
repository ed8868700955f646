#!/usr/bin/env bash
# The overlay as a user meets it: a tap on "start overlay" starts the real overlay
# program, which receives records with the fake battery's figures; the window answers
# input during the wait for it; a second tap stops it and the feed reports its end.
# Runs in a private pid and mount namespace: Quorvane stops overlays by id and by name,
# so it may only see this test's own processes, and the fake battery is mounted there.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    e2e_require_root "Quorvane stops overlays; it may only see this test's own processes"
    [ -d /sys/class/power_supply ] || e2e_skip "this system has no /sys/class/power_supply to mount over"
    unshare --pid --fork --mount-proc true 2>/dev/null || e2e_skip "unshare --pid --fork --mount-proc is not permitted here"
    export QUORVANE_E2E_NAMESPACE=1
    exec unshare --pid --fork --mount-proc bash "$0" "$@"
fi
[ "$$" = 1 ] || e2e_fail "not the first process of a new pid namespace"
[ -x "$BUILD_DIR/Overlay.exe" ] || e2e_fail "the overlay program $BUILD_DIR/Overlay.exe was not built"

e2e_data_tree
cp "$BUILD_DIR/Overlay.exe" src/Contents/Overlay/Overlay.exe
fake="$E2E_WORK/power_supply"
# 75 % of 40 Wh, discharging at 8 W, 10 V: 3 h 45 min left, 3000 mAh, 80 % health.
mkdir -p "$fake/BAT0"
write_attributes() {
    local folder=$1; shift
    while [ $# -gt 0 ]; do echo "$2" >"$folder/$1"; shift 2; done
}
write_attributes "$fake/BAT0" type Battery status Discharging present 1 capacity_level Normal \
    energy_now 30000000 energy_full 40000000 energy_full_design 50000000 power_now 8000000 \
    voltage_now 10000000 voltage_min_design 10000000
expected_record=$'Discharging\n75.00%\n3 h 45 min\n3000.00 mA/h\n80.00%'

export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QUORVANE_OVERLAY_LOG="$E2E_WORK/overlay-received.txt"

# Only this test's processes are visible here, so the overlay listed is ours.
OVERLAY_PID=
find_our_overlay() {
    OVERLAY_PID=$(pgrep -x Overlay.exe | head -n 1 || true)
    [ -n "$OVERLAY_PID" ]
}
# Gone, or a zombie: Quorvane, its parent, does not wait for the programs it starts.
overlay_ended() {
    local state
    state=$(sed 's/.*) //' "/proc/$OVERLAY_PID/stat" 2>/dev/null | cut -d' ' -f1) || return 0
    [ -z "$state" ] || [ "$state" = Z ] || [ "$state" = X ]
}

mount --bind "$fake" /sys/class/power_supply

e2e_xvfb
"$QUORVANE_BIN" >out.txt 2>err.txt &
pid=$!
E2E_PIDS+=($pid)
window=$(e2e_wait_window Quorvane 30) || e2e_fail "no window titled Quorvane: $(cat err.txt)"
sleep 1

# The overlay button spans (900, 400) to (1150, 450) of the content, 4 px inside the window.
toggle_x=$((4 + 900 + 125)) toggle_y=$((4 + 400 + 25))
help_x=$((4 + 900 + 125)) help_y=$((4 + 560 + 25))
button_area() { convert "$1" -crop 250x50+904+404 +repage "$2"; }
differing_pixels() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true; }

e2e_screenshot "$window" before.png
button_area before.png button-before.png

started=$(date +%s.%N)
e2e_click "$window" "$toggle_x" "$toggle_y"
sleep 0.3
e2e_screenshot "$window" tapped.png
# During the 2-second wait: open the help page, see it, and go back.
e2e_click "$window" "$help_x" "$help_y"
sleep 0.5
e2e_screenshot "$window" help.png
seen_help=$(date +%s.%N)
e2e_click "$window" 600 21
sleep 0.3
e2e_screenshot "$window" back.png
awake=$(echo "$seen_help - $started < 2.0" | bc)
[ "$awake" = 1 ] || e2e_fail "the help page was seen only $(echo "$seen_help - $started" | bc) s after the tap"

button_area tapped.png button-tapped.png
button_area help.png button-help.png
button_area back.png button-back.png
[ "$(differing_pixels button-before.png button-tapped.png)" -gt 50 ] || e2e_fail "the caption did not change on the tap"
[ "$(differing_pixels button-tapped.png button-help.png)" -gt 2000 ] || e2e_fail "the help page did not open during the wait"
[ "$(differing_pixels button-tapped.png button-back.png)" -lt 50 ] || e2e_fail "the main screen did not come back"

# The overlay starts, is found, and receives the fake battery's figures.
for _ in $(seq 1 100); do find_our_overlay && break; sleep 0.1; done
[ -n "$OVERLAY_PID" ] || e2e_fail "the overlay program did not start: $(cat out.txt)"
for _ in $(seq 1 150); do
    [ -s "$QUORVANE_OVERLAY_LOG" ] && [ "$(wc -l <"$QUORVANE_OVERLAY_LOG")" -ge 10 ] && break
    sleep 0.1
done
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
