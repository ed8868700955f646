#!/usr/bin/env bash
# Two batteries, and the first one taken out while Quorvane runs (its folder removed from
# the fake power_supply tree, as the kernel does on a hot removal): the survivor goes on
# in its own history file, and the file of the battery taken out gets none of its figures.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_require_fake_supplies
e2e_data_tree
fake="$E2E_WORK/power_supply"
# BAT0 at 80 %, BAT1 at 20 % of 40 Wh; $2 is the status.
pack() {
    e2e_write_supply "$fake/$1" type Battery status "$2" present 1 capacity_level Normal energy_now "$3" \
        energy_full 40000000 energy_full_design 50000000 power_now 8000000 voltage_now 12000000
}
pack BAT0 Discharging 32000000
pack BAT1 Discharging 8000000
e2e_write_supply "$fake/AC" type Mains online 0

e2e_xvfb
e2e_launch_on_fake_supplies "$fake" "$QUORVANE_BIN"

samples() { if [ -f "$1" ]; then grep -c -v '^#' "$1" || true; else echo 0; fi; }
both_recorded() { [ "$(samples logs/batteryHistory0.tsv)" -ge 1 ] && [ "$(samples logs/batteryHistory1.tsv)" -ge 1 ]; }
e2e_wait_until 20 both_recorded || e2e_fail "no sample of both batteries: $(ls logs)"
grep -q $'\t80.00\t' logs/batteryHistory0.tsv || e2e_fail "BAT0's file: $(cat logs/batteryHistory0.tsv)"
grep -q $'\t20.00\t' logs/batteryHistory1.tsv || e2e_fail "BAT1's file: $(cat logs/batteryHistory1.tsv)"

rm -rf "$fake/BAT0"
# The survivor starts charging: a change of state is recorded at once, in its own file.
pack BAT1 Charging 8000000
charging_recorded() { grep -q $'\t20.00\t[0-9.-]*\t3$' logs/batteryHistory1.tsv; }
e2e_wait_until 20 charging_recorded || e2e_fail "the survivor's charge went elsewhere: $(tail -n 3 logs/batteryHistory*.tsv)"
grep -q $'\t20.00\t' logs/batteryHistory0.tsv && e2e_fail "BAT0's file took the survivor's figures: $(cat logs/batteryHistory0.tsv)"
e2e_expect_same "index" $'0\tBAT0\n1\tBAT1' "$(cat logs/batteryHistoryIndex.tsv)"
e2e_alive "$E2E_PID" || e2e_fail "Quorvane ended: $(cat err.txt)"
e2e_close_window "$E2E_WINDOW"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
echo "battery_removed: passed"
