#!/usr/bin/env bash
# A battery flagged critical while it discharges, as the panel shows it: the
# discharging text and the time to empty, exactly as for the same battery not flagged.
# Fake batteries are bind-mounted over /sys/class/power_supply in private mount
# namespaces.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_require_fake_supplies
command -v tesseract >/dev/null || e2e_skip "tesseract is missing"

e2e_data_tree
e2e_xvfb

# Shows a 5 % pack (2 of 40 Wh at 8 W, 10 V: 0 h 15 min left) whose capacity_level is
# $1 and saves the window once the panel shows figures, as $1.png.
panel_with_level() {
    local level=$1 fake="$E2E_WORK/supply-$1" shot="$E2E_WORK/$1.png"
    e2e_write_supply "$fake/BAT0" type Battery status Discharging present 1 capacity_level "$level" \
        energy_now 2000000 energy_full 40000000 energy_full_design 50000000 power_now 8000000 voltage_now 10000000
    e2e_write_supply "$fake/AC" type Mains online 0
    e2e_launch_on_fake_supplies "$fake" "$QUORVANE_BIN"
    e2e_wait_panel_read "$E2E_WINDOW" "$shot" || true  # one left at N/A fails below
    # Then the panel at rest: the same picture of its areas twice in a row.
    e2e_settled_screenshot "$E2E_WINDOW" "$shot" 0 state time time_caption ||
        e2e_fail "the $1 panel never came to rest"
    e2e_close_window "$E2E_WINDOW"
    e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
}

panel_with_level Critical
panel_with_level Normal

discharging=$(e2e_plain "$(e2e_english_text discharging)")
time_left=$(e2e_plain "$(e2e_english_text "time left")")
state=$(e2e_read_text Critical.png state)
caption=$(e2e_read_text Critical.png time_caption)
e2e_expect_same "the critical pack's state" "$discharging" "$state"
e2e_expect_same "the time caption" "$time_left" "$caption"
for area in state time time_caption; do
    differ=$(e2e_differing_pixels Critical.png Normal.png 0 "$area")
    e2e_expect_same "pixels of area $area that differ from the pack not flagged critical" 0 "$differ"
done
echo "critical_battery: passed"
