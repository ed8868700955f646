#!/usr/bin/env bash
# A low-battery alert that reaches a player: a battery at 9 % on battery power, alerts at
# [10]. With no notification server on the session bus the program says so on standard
# error and runs on; with one, it gets exactly one notification, also when the charge
# falls further. The bus is a private dbus-daemon, the server our own tool; the fake
# battery is bind-mounted over /sys/class/power_supply in a private mount namespace.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is missing (scripts/lib/packages.bash lists it)"
e2e_start_on_fake_battery 0
printf '{"lowBatteryAlerts":[10]}\n' >src/Configurations/settings.json
fake=$E2E_FAKE
# $1 µWh of 60 Wh, 10 W out of it.
battery() {
    e2e_write_supply "$fake/BAT0" type Battery status Discharging present 1 capacity_level Normal \
        energy_now "$1" energy_full 60000000 energy_full_design 60000000 power_now 10000000 voltage_now 12000000
}
battery 5400000

e2e_xvfb
e2e_private_session_bus

e2e_step "no notification server"
e2e_launch_on_fake_supplies "$fake" "$QUORVANE_BIN"
e2e_wait_until 30 grep -q "notificação" err.txt || e2e_fail "nothing said of the missing server: $(cat err.txt)"
e2e_alive "$E2E_PID" || e2e_fail "the program ended without a notification server"
e2e_close_window "$E2E_WINDOW"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status without a notification server: $(cat err.txt)" 0 "$E2E_STATUS"

e2e_step "a notification server"
"$BUILD_DIR/NotificationServer" "$E2E_WORK/notifications.txt" >server.txt 2>&1 &
E2E_PIDS+=($!)
e2e_wait_until 10 grep -q ready server.txt || e2e_fail "the notification server did not start: $(cat server.txt)"

e2e_launch_on_fake_supplies "$fake" "$QUORVANE_BIN"
e2e_wait_until 30 test -s notifications.txt || e2e_fail "no notification came: $(cat err.txt)"
grep -qxF "$(printf 'Quorvane\tBattery low: 9%% left, plug in the charger')" notifications.txt ||
    e2e_fail "not the alert expected: $(cat notifications.txt)"

e2e_step "the charge falls on"
# The charge falls on to 8.5 %: once the panel shows it, the program has read past the
# alert, which is not sent again.
battery 5100000
charge_area=240x26+700+200
# One try a second, each an OCR of the panel: at most 30 tries.
shown() {
    for _ in $(seq 1 30); do
        timeout 20 import -window "$E2E_WINDOW" panel.png || continue
        [ "$(e2e_read_text panel.png "$charge_area")" = 850 ] && return 0
        sleep 1
    done
    return 1
}
shown || e2e_fail "the panel did not follow the charge to 8.50 % (kept: $(e2e_keep panel.png))"
e2e_expect_same "not exactly one notification: $(cat notifications.txt)" 1 "$(wc -l <notifications.txt)"
e2e_step "closing"

e2e_close_window "$E2E_WINDOW"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status: $(cat err.txt)" 0 "$E2E_STATUS"
echo "low_battery_alert: passed"
