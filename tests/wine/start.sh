#!/usr/bin/env bash
# Quorvane for Windows started the way a double-click starts it (`wine start /unix`: no
# standard handles, no console), on a 1366 x 768 screen with a 48 px taskbar at 125 %
# (LogPixels 120): the window, 1500 x 875 at that scale, is drawn at the largest scale that
# fits, here below one pixel per unit, centred in the work area, its captions whole and a
# tap where a button is drawn reaching it; a
# second start hands over to the first through the instance pipe and ends; and a stop at
# start-up, with no standard error to print to, shows its message box.
# Usage: start.sh WINDOWS_BUILD SOURCE_TREE [ZIP]
#   without ZIP: the build's quorvane.exe at the top of a temp copy of the data tree
#   with ZIP:    the package unzipped into a temp folder
set -euo pipefail
windows_build=$(cd "$1" && pwd)
source_tree=$(cd "$2" && pwd)
zip=${3:+$(realpath "$3")}
QUORVANE_BIN="$windows_build/quorvane.exe"
SOURCE_DIR=$source_tree
BUILD_DIR=$windows_build
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

wine_require_tools wine wineserver Xvfb xdotool convert tesseract unzip

# The zip's layout: quorvane.exe at the top of its data tree, which a double-click
# (started in another folder) finds beside the executable.
if [ -n "$zip" ]; then
    wine_unzip_package "$zip"
    program="$WINE_PACKAGE_TOP/quorvane.exe"
else
    e2e_data_tree
    cp "$windows_build/quorvane.exe" "$E2E_WORK/quorvane.exe"
    program="$E2E_WORK/quorvane.exe"
fi
printf en >src/Translations/language.txt

screen_width=1366 screen_height=768
E2E_SCREEN="${screen_width}x${screen_height}x24" e2e_xvfb
# Wine takes the X desktop's work area for the monitor's: the screen less a taskbar of
# Windows 11's height.
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, $screen_width, $((screen_height - 48))"
wine_start
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d 120 /f </dev/null >/dev/null 2>&1 || e2e_fail "cannot set LogPixels"
done

# Now and then, on a loaded machine, `wine start` itself fails: a second try is Wine's,
# not the test's (had the program started after all, the second one hands over to it
# through the instance pipe and ends). Its loader may also abort as start.exe exits, when
# the program has started all the same.
double_click() {
    local errors="$E2E_WORK/start-errors.txt"
    wine start /unix "$program" </dev/null >/dev/null 2>"$errors" && return 0
    grep -q "^Inconsistency detected by ld.so: dl-fini.c" "$errors" && return 0
    echo "wine start failed ($(tr '\n' ' ' <"$errors")); once more" >&2
    wine start /unix "$program" </dev/null >/dev/null 2>"$errors"
}
running() { wine_tool images | grep -qix quorvane.exe; }
wait_ended() {
    local _
    for _ in $(seq 1 150); do
        running || return 0
        sleep 0.2
    done
    return 1
}

double_click || e2e_fail "wine start could not start $program"
window=$(e2e_wait_window Quorvane 60) || e2e_fail "no window titled Quorvane after a double-click"
geometry=$(xdotool getwindowgeometry "$window")
size=$(echo "$geometry" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')
position=$(echo "$geometry" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
width=${size%x*} height=${size#*x} x=${position%,*}
what="at 125 % on ${screen_width}x${screen_height}: $size at $position"
if [ "$width" -gt "$screen_width" ] || [ "$height" -gt "$screen_height" ]; then e2e_fail "$what does not fit"; fi
# Scaled as a whole, and not smaller than the room needs.
if [ $((width * 700 - height * 1200)) -gt 1200 ] || [ $((height * 1200 - width * 700)) -gt 1200 ]; then
    e2e_fail "$what lost the 1200:700 proportions"
fi
centre_x=$(((screen_width - width) / 2))
if [ $((x - centre_x)) -lt -8 ] || [ $((x - centre_x)) -gt 8 ]; then e2e_fail "$what is not centred across"; fi
# The window as Windows shows it (title bar and inner area), inside the work area of its
# monitor, in its middle, and as large as fits.
read -r -d '' -a place < <(wine_tool place Quorvane) || true
e2e_expect_same "no place for the window: '${place[*]}'" 8 "${#place[@]}"
shown="${place[0]},${place[1]} to ${place[2]},${place[3]}" work="${place[4]},${place[5]} to ${place[6]},${place[7]}"
what="$what, shown $shown in the work area $work"
if [ "${place[0]}" -lt "${place[4]}" ] || [ "${place[1]}" -lt "${place[5]}" ] || [ "${place[2]}" -gt "${place[6]}" ] \
    || [ "${place[3]}" -gt "${place[7]}" ]; then
    e2e_fail "$what: not inside it"
fi
left_room=$((place[0] - place[4])) right_room=$((place[6] - place[2]))
top_room=$((place[1] - place[5])) bottom_room=$((place[7] - place[3]))
if [ $((left_room - right_room)) -lt -2 ] || [ $((left_room - right_room)) -gt 2 ] \
    || [ $((top_room - bottom_room)) -lt -2 ] || [ $((top_room - bottom_room)) -gt 2 ]; then
    e2e_fail "$what: not in its middle"
fi
if [ "$top_room" -gt 4 ] && [ "$left_room" -gt 4 ]; then e2e_fail "$what: smaller than the room needs"; fi

# Whole at that scale: the buttons' captions in their places, and a tap on one opens its page.
e2e_pointer_away
e2e_settled_screenshot "$window" fit.png 0 "$(e2e_scaled_area lower_band "$width" "$height")" \
    || e2e_fail "$what never settled"
e2e_expect_scaled_captions fit.png "$width" "$height" "$what" "advanced=advanced info" "overlay=start overlay" \
    "optimize=optimize" "reopen=reopen" "configurations=configurations" "informations=info"
e2e_tap_scaled "$window" informations "$width" "$height"
help_title="$((400 * width / 1200))x$((34 * height / 700))+0+$((36 * height / 700))"
help_shown() {
    e2e_screenshot "$window" page.png
    [ "$(e2e_read_text page.png "$help_title")" = "$(e2e_plain "$(e2e_english_text helpTitle)")" ]
}
e2e_wait_until 30 help_shown || e2e_fail "$what: a tap on Help did not open its page ($(e2e_keep page.png))"

# A second double-click reaches the first through its instance pipe and ends with 0 (start
# /wait waits for it); the first window stays the only one.
second=0
timeout 90 wine start /wait /unix "$program" </dev/null >/dev/null 2>&1 || second=$?
e2e_expect_same "the second start's exit status (it hands over to the first)" 0 "$second"
e2e_expect_same "not one quorvane.exe after the second start" 1 "$(wine_tool images | grep -cix quorvane.exe)"
e2e_expect_same "a second window appeared" 1 "$(xdotool search --onlyvisible --name '^Quorvane$' | wc -l)"

wine_tool close Quorvane || e2e_fail "cannot ask the window to close"
wait_ended || e2e_fail "quorvane.exe still runs after its window was closed"
# On a loaded machine the X window can outlive the process for a moment: the message box
# looked for next must not be that window.
window_gone() { ! xdotool search --onlyvisible --name '^Quorvane$' >/dev/null 2>&1; }
e2e_wait_until 30 window_gone || e2e_fail "the closed window is still shown"

# A stop at start-up: no language file. With no standard error, the message goes to a box.
rm src/Translations/language.txt
double_click || e2e_fail "wine start could not start $program"
message_box=$(e2e_wait_window Quorvane 60) || e2e_fail "no message box after a stop at start-up"
e2e_screenshot "$message_box" box.png
box_text=$(e2e_read_text box.png "$(xdotool getwindowgeometry "$message_box" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')+0+0")
case "$box_text" in
    *failedtoreadlanguagefile*) ;;
    *) e2e_fail "the box reads '$box_text' ($(e2e_keep box.png))" ;;
esac
running || e2e_fail "quorvane.exe did not wait for its message box"
wine_tool close Quorvane || e2e_fail "cannot close the message box"
wait_ended || e2e_fail "quorvane.exe still runs after its message box was closed"
echo "wine start: passed"
