#!/usr/bin/env bash
# What uses the battery, as a user sees it: on a fake battery discharging at 15 W over an
# idle floor of 5 W, a busy program and a sleeping one of the user, and a third holding
# the render node of a fake discrete GPU that is awake. Within 20 s the advanced page's
# Battery use view lists the busy program first with its watts and names the GPU's
# holder; Optimize's confirmation gives what closing the busy one should save. Runs in a private
# pid namespace with its own /proc, so the only processes Quorvane can see are this
# test's own; the fake /sys/class is bind-mounted there, never written to the real one.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_require_ocr
e2e_enter_process_namespace "Optimize's confirmation surveys programs; it may only see this test's own"


e2e_data_tree
e2e_xvfb

# The fake /sys/class: the battery and a hybrid laptop's two GPUs, the discrete one awake.
class="$E2E_WORK/class"
e2e_write_supply "$class/power_supply/BAT0" type Battery status Discharging present 1 capacity_level Normal \
    energy_now 30000000 energy_full 50000000 energy_full_design 60000000 power_now 15000000 voltage_now 12000000
e2e_write_supply "$class/power_supply/AC" type Mains online 0
fake_gpu() {
    mkdir -p "$class/drm/$1/device/power" "$class/drm/$1/device/drm/$1" "$class/drm/$1/device/drm/$4"
    echo "$2" > "$class/drm/$1/device/boot_vga"
    echo "$3" > "$class/drm/$1/device/power/runtime_status"
}
fake_gpu card0 1 active renderD128
fake_gpu card1 0 active renderD129
echo "5.00" > logs/idlePower.txt

# The test's programs: copies of `yes` and `sleep` under names of their own. The GPU's
# holder opens a stand-in for the render node in a /dev of its own mount namespace, so
# its descriptor names /dev/dri/renderD129.
mkdir bin
cp "$(command -v yes)" bin/encoder
cp "$(command -v sleep)" bin/napper
cp "$(command -v sleep)" bin/gpuholder
"$PWD/bin/encoder" >/dev/null 2>&1 </dev/null &
E2E_PIDS+=("$!")
"$PWD/bin/napper" 300 &
E2E_PIDS+=("$!")
# shellcheck disable=SC2016  # the inner bash expands "$1"
unshare --mount bash -c 'mount -t tmpfs none /dev && mkdir /dev/dri && : > /dev/dri/renderD129 &&
    exec "$1" 300 3</dev/dri/renderD129' _ "$PWD/bin/gpuholder" &
E2E_PIDS+=("$!")
for name in encoder napper gpuholder; do e2e_wait_until 10 e2e_is_running "$name" || e2e_fail "$name did not start"; done
# Only the test's programs are Optimize's candidates.
printf '%s' '{"bash":"true","sleep":"true","unshare":"true","xdotool":"true","xdpyinfo":"true","cat":"true","grep":"true","seq":"true","tail":"true","tr":"true","Xvfb":"true","import":"true","tesseract":"true","convert":"true","identify":"true","mount":"true"}' \
    > src/Configurations/whitelist.json

# shellcheck disable=SC2016  # the inner bash expands "$1" and "$@", not this one
e2e_launch unshare --mount bash -c 'mount --bind "$1" /sys/class && shift && exec "$@"' _ "$class" "$QUORVANE_BIN"
app=$E2E_PID
window=$E2E_WINDOW
e2e_tap "$window" advanced
e2e_wait_page_text "$window" "Power: 15.00 W, discharging" || e2e_fail "the advanced page did not come: $(cat lines.txt)"
e2e_tap "$window" battery_use_switch

# The view's lines, read by OCR into use.txt.
use_lines() {
    e2e_screenshot "$window" use.png
    convert use.png -crop "$(e2e_area graph_area)" +repage -negate -resize 200% use-big.png
    tesseract use-big.png use --psm 6 >/dev/null 2>&1
    cat use.txt
}
# The first line naming one of the test's programs, and whether it gives watts.
first_program_line() { grep -m 1 -E 'encoder|napper|gpuholder|quorvane|Xvfb' use.txt || true; }
listed_busy_first() {
    use_lines >/dev/null
    first_program_line | grep -q 'encoder.*W' && grep -qi 'gpu.*awake.*gpuholder' use.txt
}
started=$SECONDS
e2e_wait_until 20 listed_busy_first ||
    e2e_fail "after 20 s the view did not list encoder first with watts and the GPU's holder: $(cat use.txt) (kept: $(e2e_keep use.png))"
echo "listed after $((SECONDS - started)) s: $(first_program_line)"
grep -q napper use.txt && e2e_fail "the sleeping program is listed: $(cat use.txt)"

e2e_tap_back "$window"
confirm=$(e2e_tap_optimize "$app" "$window") || e2e_fail "no confirmation dialog after optimize"
e2e_screenshot "$confirm" confirm.png
convert confirm.png -negate -resize 200% confirm-big.png
tesseract confirm-big.png confirm --psm 6 >/dev/null 2>&1
grep -q 'encoder.*W' confirm.txt || e2e_fail "the confirmation gives no watts for encoder: $(cat confirm.txt)"
# On a machine whose cores are all busy the encoder's share of the busy time is small, and
# so is its estimate: "under 1 W" is an estimate too.
grep -qiE 'save (about [0-9]|under 1 ?W)' confirm.txt || e2e_fail "the confirmation gives no saving: $(cat confirm.txt)"
# Stop: nothing is closed.
xdotool windowfocus --sync "$confirm" 2>/dev/null || xdotool windowfocus "$confirm"
xdotool key Escape
e2e_wait_dialog_gone "$confirm" "$app" || e2e_fail "the confirmation stayed open"
e2e_is_running encoder || e2e_fail "encoder was closed although the run was stopped"

e2e_close_window "$window"
e2e_wait_exit "$app" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status $E2E_STATUS after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
echo "battery_use: passed"
