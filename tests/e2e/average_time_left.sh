#!/usr/bin/env bash
# The average time left on the advanced page as a user sees it. The history holds five
# minutes of a steady 20 W drain of a 60 Wh battery that now stores 30 Wh, and this
# second's reading says 60 W: the panel's time says 0 h 30 min, the average stays near
# 30 Wh / 20 W = 1 h 30 min. The charger stays offline for over a minute, and the power
# line never says "draining". The fake battery is bind-mounted over
# /sys/class/power_supply in a private mount namespace.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_start_on_fake_battery 0
fake=$E2E_FAKE
e2e_write_supply "$fake/BAT0" type Battery status Discharging present 1 capacity_level Normal \
    energy_now 30000000 energy_full 60000000 energy_full_design 60000000 power_now 60000000 voltage_now 12000000

# A sample every 10 s from 5 min to 55 s ago: the program's own next minute sample is due
# 5 s after it starts, and one more a minute later.
history=logs/batteryHistory0.tsv
started=$(date +%s)
awk -v now="$started" 'BEGIN {
    print "# time\tcharge%\tpowerW\tstate"
    for (s = 300; s >= 55; s -= 5) printf "%d\t%.2f\t-20.00\t4\n", now - s, (30 + 20 * s / 3600) / 60 * 100
}' >"$history"

e2e_xvfb
e2e_launch_on_fake_supplies "$fake" "$QUORVANE_BIN"
pid=$E2E_PID
window=$E2E_WINDOW
# The advanced page.
e2e_tap "$window" advanced

e2e_wait_page_text "$window" "Average time left (5 min): 1 h" 40 ||
    e2e_fail "no average time left of an hour and some minutes: $(cat lines.txt) (kept: $(e2e_keep page.png))"
minutes=$(grep -oP 'Average time left \(5 min\): 1 h \K[0-9]+(?= min)' lines.txt || true)
if [ -z "$minutes" ] || [ "$minutes" -lt 20 ] || [ "$minutes" -gt 40 ]; then
    e2e_fail "the average is not near 1 h 30 min: $(grep Average lines.txt)"
fi
grep -qF "Time Left: 0 h 30 min" lines.txt || e2e_fail "this second's time left is not 0 h 30 min: $(cat lines.txt)"
cp page.png "$BUILD_DIR/average_time_left.png"

# Over a minute on battery with the charger offline: the program's sample a minute after
# its first shows it has read for that long; "draining" is never shown meanwhile.
recorded_after() { [ "$(tail -n 1 "$history" | cut -f 1)" -ge $((started + 65)) ]; }
for _ in $(seq 1 120); do
    e2e_screenshot "$window" page.png
    e2e_page_lines page.png >/dev/null
    grep -qF "draining" lines.txt && e2e_fail "\"draining\" shown with the charger offline: $(cat lines.txt)"
    recorded_after && break
    sleep 1
done
recorded_after || e2e_fail "the program recorded no sample a minute after it started: $(tail -n 2 "$history")"
e2e_screenshot "$window" page.png
e2e_page_lines page.png >/dev/null
grep -qF "Power: 60.00 W, discharging" lines.txt || e2e_fail "the power line changed: $(cat lines.txt)"

e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
echo "average_time_left: passed"
