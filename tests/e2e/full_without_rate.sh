#!/usr/bin/env bash
# A full pack on the charger whose driver drops power_now (as many do once no current
# flows) is still a battery: the panel shows its charge and the charging text, never
# the desktop text, and no read fails. The fake battery is bind-mounted over
# /sys/class/power_supply in a private mount namespace.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_require_fake_supplies
command -v tesseract >/dev/null || e2e_skip "tesseract is missing"

e2e_data_tree
e2e_xvfb
fake="$E2E_WORK/supply"
e2e_write_supply "$fake/BAT0" type Battery status Full present 1 capacity_level Full \
    energy_now 40000000 energy_full 40000000 energy_full_design 50000000 voltage_now 12600000
e2e_write_supply "$fake/AC" type Mains online 1
e2e_launch_on_fake_supplies "$fake" "$QUORVANE_BIN"

# The panel's texts change from N/A only on a read that succeeded (a failed one leaves
# them), and to the desktop text only when the start found no battery.
shot="$E2E_WORK/panel.png"
plugged_in=$(e2e_plain "$(e2e_english_text charging)")
no_battery=$(e2e_plain "$(e2e_english_text desktop)")
e2e_wait_panel_read "$E2E_WINDOW" "$shot" || true  # one left at N/A fails below
e2e_settled_screenshot "$E2E_WINDOW" "$shot" 0 state charge || e2e_fail "the panel never came to rest"
state=$(e2e_read_text "$shot" state)
charge=$(e2e_read_text "$shot" charge)
[ "$state" != "$no_battery" ] || e2e_fail "the full pack without power_now shows \"$state\" (no battery)"
e2e_expect_same "the state" "$plugged_in" "$state"
e2e_expect_same "the charge, in hundredths of a percent" 10000 "$charge"

e2e_close_window "$E2E_WINDOW"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
# Nothing failed or was said to be missing on any read, the start's included.
! grep -q "Erro ao obter informações da bateria" out.txt || e2e_fail "a battery read failed: $(head -n 3 out.txt)"
! grep -q "taxa de descarga" out.txt || e2e_fail "a full pack was said to lack its rate"
echo "full_without_rate: passed"
