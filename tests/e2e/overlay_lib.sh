# Shared by the overlay end-to-end scripts; source it after lib.sh. Re-runs the script
# in a private pid and mount namespace (Quorvane stops overlays by id and by name, so it
# may only see this test's own processes), mounts a fake battery there, and starts
# Quorvane with its own runtime folder and the overlay's record log.
if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    e2e_require_root "Quorvane stops overlays; it may only see this test's own processes"
    [ -d /sys/class/power_supply ] || e2e_skip "this system has no /sys/class/power_supply to mount over"
fi
e2e_enter_pid_namespace
[ "$$" = 1 ] || e2e_fail "not the first process of a new pid namespace"
[ -x "$BUILD_DIR/Overlay.exe" ] || e2e_fail "the overlay program $BUILD_DIR/Overlay.exe was not built"

e2e_data_tree
cp "$BUILD_DIR/Overlay.exe" src/Contents/Overlay/Overlay.exe
fake="$E2E_WORK/power_supply"
# 75 % of 40 Wh, discharging at 8 W, 10 V: 3 h 45 min left, 3000 mAh, 80 % health.
e2e_write_supply "$fake/BAT0" type Battery status Discharging present 1 capacity_level Normal \
    energy_now 30000000 energy_full 40000000 energy_full_design 50000000 power_now 8000000 \
    voltage_now 10000000 voltage_min_design 10000000
expected_record=$'Discharging\n75.00%\n3 h 45 min\n3000.00 mA/h\n80.00%'

export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QUORVANE_OVERLAY_LOG="$E2E_WORK/overlay-received.txt"

# Only this test's processes are visible here, so a running overlay is ours. Quorvane
# does not wait for the programs it starts, so an ended one stays listed as a zombie.
OVERLAY_PID=
find_our_overlay() {
    local candidate state
    for candidate in $(pgrep -x Overlay.exe || true); do
        state=$(e2e_process_state "$candidate")
        if [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]; then
            OVERLAY_PID=$candidate
            return 0
        fi
    done
    return 1
}
# Waits (at most 15 s) until the overlay has logged $1 lines in all.
wait_for_log_lines() {
    for _ in $(seq 1 150); do
        [ -s "$QUORVANE_OVERLAY_LOG" ] && [ "$(wc -l <"$QUORVANE_OVERLAY_LOG")" -ge "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# True once the overlay found last is gone or a zombie.
overlay_ended() {
    local state
    state=$(e2e_process_state "$OVERLAY_PID")
    [ -z "$state" ] || [ "$state" = Z ] || [ "$state" = X ]
}

mount --bind "$fake" /sys/class/power_supply

e2e_xvfb
e2e_launch "$QUORVANE_BIN"
pid=$E2E_PID
window=$E2E_WINDOW

# The overlay button spans (900, 400) to (1150, 450) of the content, 4 px inside the window.
toggle_x=$((4 + 900 + 125)) toggle_y=$((4 + 400 + 25))
help_x=$((4 + 900 + 125)) help_y=$((4 + 560 + 25))
button_area() { convert "$1" -crop 250x50+904+404 +repage "$2"; }
differing_pixels() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true; }
# The overlay button has been drawn: it is no longer the bare window background.
button_drawn() {
    e2e_screenshot "$window" drawn.png
    convert drawn.png -crop 250x50+904+404 +repage -format '%k' info: | grep -qv '^1$'
}
e2e_wait_until 15 button_drawn || e2e_fail "the main screen was never drawn"

