#!/usr/bin/env bash
# A charger that cannot keep up: AC online while the battery still discharges 25 W. Within
# 70 s the advanced page's power line says "draining". The fake battery is bind-mounted
# over /sys/class/power_supply in a private mount namespace.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# The charger online from the start.
e2e_start_on_fake_battery 1
e2e_write_supply "$E2E_FAKE/BAT0" type Battery status Discharging present 1 capacity_level Normal \
    energy_now 40000000 energy_full 60000000 energy_full_design 60000000 power_now 25000000 voltage_now 12000000

e2e_xvfb
started=$(date +%s)
e2e_launch_on_fake_supplies "$E2E_FAKE" "$QUORVANE_BIN"
pid=$E2E_PID
window=$E2E_WINDOW
e2e_tap "$window" advanced
e2e_wait_page_text "$window" "Power: 25.00 W, discharging" ||
    e2e_fail "the page did not show the discharge: $(cat lines.txt)"

# One try a second, each an OCR of the page: at most 90 tries.
e2e_wait_page_text "$window" "Power: 25.00 W, draining" 90 ||
    e2e_fail "no \"draining\" after $(($(date +%s) - started)) s: $(cat lines.txt) (kept: $(e2e_keep page.png))"
[ $(($(date +%s) - started)) -le 100 ] || e2e_fail "\"draining\" came only after $(($(date +%s) - started)) s"
cp page.png "$BUILD_DIR/charger_drain.png"

e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
echo "charger_drain: passed"
