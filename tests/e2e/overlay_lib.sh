# shellcheck shell=bash
# Shared by the overlay end-to-end scripts; source it after lib.sh. Quorvane stops
# overlays by id and by name, so these scripts run where it sees only their own
# processes.
#   overlay_e2e_start        re-runs the script in a private pid and mount namespace,
#                            mounts a fake battery there and starts Quorvane (E2E_PID,
#                            E2E_WINDOW) with its own runtime folder and the overlay's
#                            record log (QUORVANE_OVERLAY_LOG), once its overlay button
#                            has been drawn
#   overlay_expected_record  prints the record that fake battery gives
#   overlay_find             sets OVERLAY_PID to a running overlay; fails without one
#   overlay_ended            true once the overlay OVERLAY_PID is gone or a zombie
#   overlay_wait_log_lines N   waits (at most 15 s) until the overlay has logged N lines

overlay_e2e_start() {
    if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
        e2e_require_root "Quorvane stops overlays; it may only see this test's own processes"
        [ -d /sys/class/power_supply ] || e2e_skip "this system has no /sys/class/power_supply to mount over"
    fi
    e2e_enter_pid_namespace
    [ -x "$BUILD_DIR/Overlay.exe" ] || e2e_fail "the overlay program $BUILD_DIR/Overlay.exe was not built"

    e2e_data_tree
    cp "$BUILD_DIR/Overlay.exe" src/Contents/Overlay/Overlay.exe
    local fake="$E2E_WORK/power_supply"
    # 75 % of 40 Wh, discharging at 8 W, 10 V: 3 h 45 min left, 3000 mAh, 80 % health.
    e2e_write_supply "$fake/BAT0" type Battery status Discharging present 1 capacity_level Normal \
        energy_now 30000000 energy_full 40000000 energy_full_design 50000000 power_now 8000000 \
        voltage_now 10000000 voltage_min_design 10000000

    export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    export QUORVANE_OVERLAY_LOG="$E2E_WORK/overlay-received.txt"
    OVERLAY_PID=
    mount --bind "$fake" /sys/class/power_supply

    e2e_xvfb
    e2e_launch "$QUORVANE_BIN"
    e2e_wait_until 15 overlay_button_drawn || e2e_fail "the main screen was never drawn"
}

overlay_expected_record() { printf '%s\n' Discharging 75.00% "3 h 45 min" "3000.00 mA/h" 80.00%; }

# The overlay button has been drawn: it is no longer the bare window background.
overlay_button_drawn() {
    e2e_screenshot "$E2E_WINDOW" drawn.png
    convert drawn.png -crop "$(e2e_area overlay)" +repage -format '%k' info: | grep -qv '^1$'
}

# Only this test's processes are visible here, so a running overlay is ours. Quorvane
# does not wait for the programs it starts, so an ended one stays listed as a zombie.
overlay_find() {
    OVERLAY_PID=$(e2e_running_named Overlay.exe | head -n 1)
    [ -n "$OVERLAY_PID" ]
}

overlay_ended() { e2e_ended "$OVERLAY_PID"; }

overlay_log_holds() { [ -s "$QUORVANE_OVERLAY_LOG" ] && [ "$(wc -l <"$QUORVANE_OVERLAY_LOG")" -ge "$1" ]; }
overlay_wait_log_lines() { e2e_wait_until 15 overlay_log_holds "$1"; }
