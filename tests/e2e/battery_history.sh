#!/usr/bin/env bash
# The advanced page's detail lines and history graph as a user sees them: the real binary
# reads a fake battery bind-mounted over /sys/class/power_supply in a private mount
# namespace. The history of a run of a few hours is seeded into the temp data tree, so
# the test takes seconds; the run itself adds the samples of a state change.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_require_fake_supplies
e2e_require_ocr

e2e_data_tree
fake="$E2E_WORK/power_supply"
# 75 % of 50 Wh, 12 W out of it.
battery() {
    e2e_write_supply "$fake/BAT0" type Battery status "$1" present 1 capacity_level Normal energy_now "$2" \
        energy_full 50000000 energy_full_design 60000000 power_now 12000000 voltage_now 12000000 \
        cycle_count 321 manufacturer ACME model_name CellPack7 technology Li-ion
}
battery Discharging 37500000
e2e_write_supply "$fake/AC" type Mains online 0

# Five hours of a discharge from 95 % to 76 %, one sample a minute, up to a minute ago.
history=logs/batteryHistory0.tsv
now=$(date +%s)
seed() {
    awk -v now="$now" 'BEGIN {
        print "# time\tcharge%\tpowerW\tstate"
        for (m = 300; m >= 1; m--) printf "%d\t%.2f\t-12.00\t4\n", now - 60 * m, 76 + 19 * m / 300
    }'
}
seed >"$history"
seeded=$(wc -l <"$history")

e2e_xvfb
e2e_launch_on_fake_supplies "$fake" "$QUORVANE_BIN"
pid=$E2E_PID
window=$E2E_WINDOW

# The advanced page.
e2e_tap "$window" advanced

e2e_wait_page_text "$window" "Power: 12.00 W" || e2e_fail "the advanced page did not show the power; it reads: $(cat lines.txt)"
cp page.png "$BUILD_DIR/battery_history_discharging.png"
for expected in "Power: 12.00 W, discharging" "Charge Cycles: 321" "Manufacturer and Model: ACME CellPack7" \
    "Chemistry: Li-ion" "Charge Limit: N/A"; do
    grep -qF "$expected" lines.txt || e2e_fail "no \"$expected\" on the advanced page; it reads: $(cat lines.txt)"
done

# Pixels in the charge line's colour inside the graph's plot, (662, 116) to (1125, 625)
# of the window: nothing else there is drawn in it.
charge_pixels() {
    convert "$1" -crop 464x510+662+116 +repage -fuzz 20% -fill white -opaque "rgb(0,200,110)" \
        -fill black +opaque white -format "%[fx:round(mean*w*h)]" info:
}
# Five of the six hours are seeded: a line across most of the plot's 464 columns.
[ "$(charge_pixels page.png)" -ge 300 ] || e2e_fail "no history line on the advanced page ($(charge_pixels page.png) pixels)"

# Plugged in: the change of state is recorded at once, and the page keeps its line.
battery Charging 38000000
e2e_wait_until 10 grep -qP '\t3$' "$history" || true  # the checks below say what is wrong
grep -qP '^\d+\t76\.00\t12\.00\t3$' "$history" || e2e_fail "no sample of the change to charging: $(tail -n 3 "$history")"
[ "$(wc -l <"$history")" -gt "$seeded" ] || e2e_fail "nothing was appended to the seeded history"
e2e_expect_same "the seeded samples changed" "$(seed)" "$(head -n "$seeded" "$history")"
e2e_wait_page_text "$window" "Power: 12.00 W, charging" || e2e_fail "the page did not follow the change to charging: $(cat lines.txt)"
[ "$(charge_pixels page.png)" -ge 300 ] || e2e_fail "the history line is gone after the change of state"
cp page.png "$BUILD_DIR/battery_history_charging.png"

grep -q "Erro" out.txt && e2e_fail "an error was printed: $(cat out.txt)"
e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
echo "battery_history: passed"
