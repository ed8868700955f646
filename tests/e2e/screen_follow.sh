#!/usr/bin/env bash
# The window follows a change of its screen while it runs: the work area shrinks below
# the window (a taskbar grown, a scale raised), and the window is shown through the
# scaled view at the size that fits, inside the new work area, and a tap where a button
# is drawn reaches it; the work area grows again and it fits at full
# size once more. The desktop's work area (_NET_WORKAREA) stands in for the change.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_require_ocr

e2e_data_tree
printf en >src/Translations/language.txt
screen_width=1920 screen_height=1080
E2E_SCREEN="${screen_width}x${screen_height}x24" e2e_xvfb
work_area() { xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, $1, $2"; }
work_area "$screen_width" "$screen_height"
e2e_launch "$QUORVANE_BIN"

# The visible window titled Quorvane: the application window or the view that draws it.
shown_window() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n 1; }
read_place() {
    local geometry
    geometry=$(xdotool getwindowgeometry "$(shown_window)")
    size=$(echo "$geometry" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')
    position=$(echo "$geometry" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
    width=${size%x*} height=${size#*x} x=${position%,*} y=${position#*,}
}
sized() { read_place && [ "$size" = "$1" ]; }
# As large as a work area $1 pixels tall allows (within a few pixels), in proportion.
fitted_to_height() {
    read_place && [ "$height" -le "$1" ] && [ "$height" -ge $(($1 - 6)) ] \
        && [ $((width * 700 - height * 1200)) -le 1200 ] && [ $((height * 1200 - width * 700)) -le 1200 ]
}
read_place
e2e_expect_same "the window opened at $size, not 1200x700" 1200x700 "$size"

# A work area 560 pixels tall: about 0.8 pixels per unit.
work_area "$screen_width" 560
e2e_wait_until 20 fitted_to_height 560 || e2e_fail "after the work area shrank to 560 the window is $size at $position"
if [ "$y" -lt 0 ] || [ $((y + height)) -gt 560 ] || [ "$x" -lt 0 ] || [ $((x + width)) -gt "$screen_width" ]; then
    e2e_fail "$size at $position is not inside the work area ${screen_width}x560"
fi
what="shrunk to ${screen_width}x560: $size at $position"
window=$(shown_window)
e2e_tap_scaled "$window" informations "$width" "$height"
help_title="$((400 * width / 1200))x$((34 * height / 700))+0+$((36 * height / 700))"
help_shown() {
    e2e_screenshot "$window" page.png
    [ "$(e2e_read_text page.png "$help_title")" = "$(e2e_plain "$(e2e_english_text helpTitle)")" ]
}
e2e_wait_until 30 help_shown || e2e_fail "$what: a tap on Help did not open its page ($(e2e_keep page.png))"

# Room again: full size, through the same view.
work_area "$screen_width" "$screen_height"
e2e_wait_until 20 sized 1200x700 || e2e_fail "after the work area grew back the window is $size"

e2e_close_window "$(shown_window)"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status $E2E_STATUS" 0 "$E2E_STATUS"
echo "screen_follow: passed"
