#!/usr/bin/env bash
# The window on screens too small for it at their scale: Qt's scale factor stands in for
# a screen's DPI. A window that does not fit is drawn at a lower scale that fits (below
# 1 through the scaled view), with its proportions and whole content, in the middle of
# the screen, and a tap where a button is drawn reaches it.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_require_ocr

e2e_data_tree
printf en >src/Translations/language.txt

# screen, QT_SCALE_FACTOR, expected width x height ("fit": the largest 1200:700 that fits)
cases=(
    "1366x768 2 fit"
    "1920x1080 1.25 1500x875"
    "1024x600 1.5 fit"
    # 1366 x 768 at 100 % less a taskbar and a title bar
    "1366x690 1 fit"
)
# The layout table's names and the translation keys of their captions (the last row of
# buttons apart).
captions=(
    "advanced=advanced info" "overlay=start overlay" "optimize=optimize" "reopen=reopen"
    "charge_caption=percentage" "time_caption=time left" "health_caption=life spam" "state_caption=state"
)
last_row=("configurations=configurations" "informations=info")

for case in "${cases[@]}"; do
    read -r screen scale expected <<<"$case"
    E2E_SCREEN="${screen}x24" e2e_xvfb
    QT_SCALE_FACTOR=$scale e2e_launch "$QUORVANE_BIN"
    geometry=$(xdotool getwindowgeometry "$E2E_WINDOW")
    size=$(echo "$geometry" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')
    position=$(echo "$geometry" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
    width=${size%x*} height=${size#*x} x=${position%,*} y=${position#*,}
    screen_width=${screen%x*} screen_height=${screen#*x}
    what="$screen at $scale: $size at $position"
    if [ "$expected" = fit ]; then
        if [ "$width" -gt "$screen_width" ] || [ "$height" -gt "$screen_height" ]; then e2e_fail "$what does not fit"; fi
        # As large as fits: the tighter side within a few pixels of the screen.
        if [ "$height" -lt $((screen_height - 6)) ] && [ "$width" -lt $((screen_width - 6)) ]; then
            e2e_fail "$what is smaller than needed"
        fi
        if [ $((width * 700 - height * 1200)) -gt 1200 ] || [ $((height * 1200 - width * 700)) -gt 1200 ]; then
            e2e_fail "$what lost the 1200:700 proportions"
        fi
    elif [ "$size" != "$expected" ]; then
        e2e_fail "$what, expected $expected"
    fi
    centre_x=$(((screen_width - width) / 2)) centre_y=$(((screen_height - height) / 2))
    [ "$centre_x" -lt 0 ] && centre_x=0
    [ "$centre_y" -lt 0 ] && centre_y=0
    if [ $((x - centre_x)) -lt -1 ] || [ $((x - centre_x)) -gt 1 ] || [ $((y - centre_y)) -lt -1 ] \
        || [ $((y - centre_y)) -gt 1 ]; then
        e2e_fail "$what is not centred at $centre_x,$centre_y"
    fi

    # The whole content at that scale: every caption of the buttons and the panel, whole,
    # in its scaled place (the last row only where the window is on the screen whole).
    e2e_pointer_away
    e2e_settled_screenshot "$E2E_WINDOW" fit.png 0 "$(e2e_scaled_area lower_band "$width" "$height")" \
        || e2e_fail "$what never settled"
    shown=("${captions[@]}")
    [ "$height" -le "$screen_height" ] && shown+=("${last_row[@]}")
    e2e_expect_scaled_captions fit.png "$width" "$height" "$what" "${shown[@]}"

    # A tap where the Advanced Info button is drawn opens its page.
    e2e_tap_scaled "$E2E_WINDOW" advanced "$width" "$height"
    heading="$((300 * width / 1200))x$((34 * height / 700))+0+$((36 * height / 700))"
    opened() {
        e2e_screenshot "$E2E_WINDOW" page.png
        [ "$(e2e_read_text page.png "$heading")" = "$(e2e_plain "$(e2e_english_text "battery info")")" ]
    }
    e2e_wait_until 20 opened || e2e_fail "$what: a tap on Advanced Info did not open its page ($(e2e_keep page.png))"

    e2e_close_window "$E2E_WINDOW"
    e2e_wait_exit "$E2E_PID" 10 || e2e_fail "$what: still running after the window was closed"
    e2e_expect_same "$what: exit status" 0 "$E2E_STATUS"
done
echo "screen_fit: passed"
