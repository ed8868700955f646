#!/usr/bin/env bash
# A session bus that stops answering never freezes the window. The bus is a private
# dbus-daemon at the runtime folder's socket, stopped with SIGSTOP: stopped before the
# start, the window still comes (and standard error says the run goes without D-Bus);
# stopped after the start, a low-battery alert is still shown in the window's notice
# line, the desktop notification that cannot go out costs a line on standard error, and
# a tap still gets its reaction. Runs in a private pid namespace (the overlay button's
# tap stops any overlay it can see), on a fake battery bind-mounted over
# /sys/class/power_supply in a private mount namespace.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is missing (scripts/lib/packages.bash lists it)"
if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    e2e_require_root "the overlay button stops overlays; it may only see this test's own"
fi
e2e_enter_pid_namespace
e2e_start_on_fake_battery 0
fake=$E2E_FAKE
printf '{"lowBatteryAlerts":[10]}\n' >src/Configurations/settings.json
# $1 µWh of 60 Wh, 10 W out of it.
battery() {
    e2e_write_supply "$fake/BAT0" type Battery status Discharging present 1 capacity_level Normal \
        energy_now "$1" energy_full 60000000 energy_full_design 60000000 power_now 10000000 voltage_now 12000000
}
battery 30000000
# No overlay program anywhere Quorvane looks: a tap of the overlay button shows its failure.
rm -f src/Contents/Overlay/Overlay.exe
mkdir alone
cp "$QUORVANE_BIN" alone/quorvane

unset DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 runtime
export XDG_RUNTIME_DIR=$E2E_WORK/runtime
dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" >/dev/null 2>&1 &
bus=$!
E2E_PIDS+=("$bus")
# A stopped process takes no SIGTERM: the bus goes on before the cleanup ends it.
trap 'kill -CONT "$bus" 2>/dev/null || true; e2e_cleanup' EXIT
e2e_wait_until 10 test -S "$XDG_RUNTIME_DIR/bus" || e2e_fail "the private session bus did not start"
e2e_xvfb

step() { echo "hung_bus: $*" >&2; }
# Stops the bus and returns once it is stopped: a signal is acted on a moment after it is sent.
stop_bus() {
    kill -STOP "$bus"
    e2e_wait_until 10 test "$(e2e_process_state "$bus")" = T || e2e_fail "the private bus did not stop"
}
close_and_wait() {
    e2e_close_window "$E2E_WINDOW"
    e2e_wait_exit "$E2E_PID" 20 || e2e_fail "still running after the window was closed ($1)"
}

step "a bus stopped before the start"
stop_bus
e2e_launch_on_fake_supplies "$fake" "$E2E_WORK/alone/quorvane"
grep -q "Quorvane runs without D-Bus (no desktop notifications): the session bus at .* did not answer" err.txt ||
    e2e_fail "nothing said of the bus that did not answer: $(cat err.txt)"
close_and_wait "the bus stopped before the start"
e2e_expect_same "exit status $E2E_STATUS: $(cat err.txt)" 0 "$E2E_STATUS"
kill -CONT "$bus"

step "a bus stopped after the start"
e2e_launch_on_fake_supplies "$fake" "$E2E_WORK/alone/quorvane"
grep -q "without D-Bus" err.txt && e2e_fail "a running bus was judged not to answer: $(cat err.txt)"
stop_bus
battery 5400000
alert=$(e2e_plain "$(e2e_english_text "notice battery low" | sed 's/{}/9%/')")
alert_shown() {
    timeout 20 import -window "$E2E_WINDOW" alert.png || return 1
    [[ "$(e2e_read_text alert.png notice_line)" == *"$alert"* ]]
}
e2e_wait_until 30 alert_shown || e2e_fail "the alert never showed in the notice line (kept: $(e2e_keep alert.png))"
e2e_wait_until 10 grep -q "notificação.*the session bus does not answer" err.txt ||
    e2e_fail "nothing said of the notification that could not go out: $(cat err.txt)"

e2e_tap "$E2E_WINDOW" overlay
e2e_wait_until 5 grep -q "^Erro ao iniciar o processo: " out.txt || e2e_fail "a tap got no reaction: $(cat out.txt)"
# The status is left alone: the close hook reports the overlay that never started.
close_and_wait "the bus stopped after the start"
kill -CONT "$bus"
echo "hung_bus: passed"
