#!/usr/bin/env bash
# The window on screens too small for it at their scale: Qt's scale factor stands in for
# a screen's DPI. A window that does not fit is drawn at a lower scale (never below 1)
# that fits, with its proportions and whole content, in the middle of the screen.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_data_tree
printf en >src/Translations/language.txt

# screen, QT_SCALE_FACTOR, expected width x height ("fit": the largest 1200:700 that fits)
cases=(
    "1366x768 2 fit"
    "1920x1080 1.25 1500x875"
    "1024x600 1.5 1200x700"
)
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

    # The whole content at that scale: the buttons' captions in their scaled places (the
    # last one where the window is on the screen whole).
    buttons=("advanced info 630 400")
    [ "$width" -le "$screen_width" ] && [ "$height" -le "$screen_height" ] && buttons+=("info 900 560")
    for button in "${buttons[@]}"; do
        key=${button% * *} left=${button#"$key" } top=${left#* } left=${left% *}
        button_area="$((250 * width / 1200))x$((50 * height / 700))+$(((left + 4) * width / 1200))+$(((top + 4) * height / 700))"
        e2e_settled_screenshot "$E2E_WINDOW" fit.png 0 "$button_area" || e2e_fail "$what never settled"
        read_text=$(e2e_read_text fit.png "$button_area")
        [ "$read_text" = "$(e2e_plain "$(e2e_english_text "$key")")" ] \
            || e2e_fail "$what: the '$key' button reads '$read_text' ($(e2e_keep fit.png))"
    done

    e2e_close_window "$E2E_WINDOW"
    e2e_wait_exit "$E2E_PID" 10 || e2e_fail "$what: still running after the window was closed"
    [ "$E2E_STATUS" = 0 ] || e2e_fail "$what: exit status $E2E_STATUS"
done
echo "screen_fit: passed"
