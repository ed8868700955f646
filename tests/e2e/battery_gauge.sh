#!/usr/bin/env bash
# The liquid gauge as a user sees it: the real binary reads a fake battery tree that is
# bind-mounted over /sys/class/power_supply in a private mount namespace, and the ring's
# opening shows liquid up to the charge level with the lighter air above it.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_require_fake_supplies

e2e_data_tree
fake="$E2E_WORK/power_supply"
# A fake pack at 75 % (37.5 of 50 Wh), discharging at 10 W, beside an offline charger.
e2e_write_supply "$fake/BAT0" type Battery status Discharging present 1 capacity_level Normal \
    energy_now 37500000 energy_full 50000000 energy_full_design 60000000 power_now 10000000 \
    voltage_now 12000000
e2e_write_supply "$fake/AC" type Mains online 0

e2e_xvfb
e2e_launch_on_fake_supplies "$fake" "$QUORVANE_BIN"
pid=$E2E_PID
window=$E2E_WINDOW

# At 75 % the raster's top is at 160 - 2.05 x 75 = 6.25, so the surface's mid-line lies
# at 293.75 and the crests between 283 and 304; the opening spans y 253 to 457 at x 355.
liquid="20,200,110"
air="34,39,47"
# The gauge's ticks move the raster to the charge level; wait until one has.
at_level() {
    e2e_screenshot "$window" gauge.png
    [ "$(e2e_pixel gauge.png 355 262)" = "$air" ] && [ "$(e2e_pixel gauge.png 355 400)" = "$liquid" ] &&
        [ "$(e2e_pixel gauge.png 410 300)" = "$liquid" ]
}
e2e_wait_until 20 at_level || true  # the checks below say what is wrong
e2e_expect_pixel gauge.png 355 262 "$air" "air near the top of the opening"
e2e_expect_pixel gauge.png 355 275 "$air" "air just above the crests"
e2e_expect_pixel gauge.png 300 320 "$liquid" "liquid under the surface"
e2e_expect_pixel gauge.png 355 400 "$liquid" "liquid in the middle of the opening"
e2e_expect_pixel gauge.png 355 450 "$liquid" "liquid near the bottom of the opening"
e2e_expect_pixel gauge.png 410 300 "$liquid" "liquid at the right side"

grep -q "Erro" out.txt && e2e_fail "the fake battery gave a read error: $(cat out.txt)"
e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
echo "battery_gauge: passed"
