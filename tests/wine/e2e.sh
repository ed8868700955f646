#!/usr/bin/env bash
# Quorvane for Windows as a user meets it, under Wine on a private X server: the fixed
# 1200 x 700 window with its dark background, green title and no-battery figures (Wine
# has no battery); Advanced Info, Settings and Help open and go back; Start Overlay
# starts Overlay.exe, which shows the desktop record it receives through
# \\.\pipe\MyPipe; a second tap stops it; closing the window ends Quorvane with 0.
# Usage: e2e.sh WINDOWS_BUILD SOURCE_TREE [ZIP]
#   without ZIP: the build's quorvane.exe in a temp copy of the data tree holding the
#                build's Overlay.exe
#   with ZIP:    the package unzipped into a temp folder, started from its top folder,
#                then once more from another folder
# The build folder also gives WineTool.exe. The Wine prefix is new and private, so its
# server sees only the processes started here.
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

wine_require_tools wine wineserver Xvfb xdotool convert compare unzip

if [ -n "$zip" ]; then
    wine_unzip_package "$zip"
    program="$WINE_PACKAGE_TOP/quorvane.exe"
else
    e2e_data_tree
    cp "$windows_build/Overlay.exe" src/Contents/Overlay/Overlay.exe
    program="$windows_build/quorvane.exe"
fi
[ -f src/Contents/Overlay/Overlay.exe ] || e2e_fail "no src/Contents/Overlay/Overlay.exe in the data tree"
printf en >src/Translations/language.txt

e2e_xvfb
wine_start
wine_log_overlay_records
overlay_log=$WINE_OVERLAY_LOG

# Wine starts a program slowly on a busy machine: a minute for the first window.
wine "$program" </dev/null >out.txt 2>err.txt &
E2E_PID=$!
E2E_PIDS+=("$E2E_PID")
window=$(e2e_wait_window Quorvane 60) || e2e_fail "no window titled Quorvane: $(tail -n 5 err.txt)"

geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry" | grep -q "Geometry: 1200x700" || e2e_fail "window is not 1200x700: $geometry"

# Pixels of colour $2 (hex) in area $3 of image $1.
count_colour() { convert "$1" -crop "$(e2e_area "$3")" +repage -depth 8 txt:- | grep -ci "#$2" || true; }
# Columns of area $2 of image $1 that hold a bright (text) pixel.
text_columns() {
    convert "$1" -crop "$(e2e_area "$2")" +repage -threshold 60% -depth 8 txt:- |
        awk -F'[,: ]+' '/^[0-9]/ && /#FFFFFF/ { seen[$1] = 1 } END { print length(seen) }'
}
air="34,39,47"
liquid="20,200,110"
e2e_step "the main screen"
# The first frames: the gauge's liquid is drawn once the window has settled.
main_drawn() { e2e_still_screenshot "$window" main.png && [ "$(e2e_pixel main.png 355 380)" = "$liquid" ]; }
e2e_wait_until 20 main_drawn || true  # the checks below say what is wrong
background="11,16,24"
e2e_expect_pixel main.png 1180 680 "$background" "the dark background"
e2e_expect_pixel main.png 1180 40 "$background" "the dark background"
e2e_expect_pixel main.png 610 650 "$background" "the dark background"
title_pixels=$(count_colour main.png 14C86E title)
[ "$title_pixels" -gt 400 ] || e2e_fail "the title has $title_pixels green pixels"
# No battery: the gauge stands at half (its surface's mid-line at y 345), the three
# figures read N/A and the state a longer text.
e2e_expect_pixel main.png 355 275 "$air" "air in the upper half of the gauge"
e2e_expect_pixel main.png 355 320 "$air" "air just above the crests"
e2e_expect_pixel main.png 355 380 "$liquid" "liquid below the half level"
e2e_expect_pixel main.png 300 420 "$liquid" "liquid near the bottom"
for area in charge time health; do
    columns=$(text_columns main.png "$area")
    { [ "$columns" -ge 15 ] && [ "$columns" -le 40 ]; } || e2e_fail "the figure at $area is not N/A ($columns columns of text)"
done
columns=$(text_columns main.png state)
[ "$columns" -gt 45 ] || e2e_fail "the state does not read \"No Battery\" ($columns columns of text)"
e2e_crop main.png lower_buttons main-buttons.png

e2e_step "the pages open and go back"
# Each page opens over the main screen from its button $1, and back brings it again.
open_and_back() {
    e2e_tap "$window" "$1"
    e2e_wait_until 15 shown_differs "$1" more 2000 || e2e_fail "the $1 page did not open"
    e2e_tap_back "$window"
    e2e_wait_until 15 shown_differs "$1-back" fewer 50 || e2e_fail "back from the $1 page did not show the main screen"
}
# Takes screenshot $1.png: its lower buttons' area differs from the main screen's in
# `more` or `fewer` ($2) than $3 pixels.
shown_differs() {
    e2e_still_screenshot "$window" "$1.png"
    e2e_crop "$1.png" lower_buttons "$1-buttons.png"
    e2e_count_is "$(e2e_differing_pixels main-buttons.png "$1-buttons.png")" "$2" "$3"
}
open_and_back advanced
open_and_back configurations
open_and_back informations

e2e_step "starting the overlay"
# Start Overlay: Overlay.exe starts, is fed the desktop record through its pipe and
# shows it in two lines (a title and the note) in the screen's corner.
e2e_tap "$window" overlay
overlay_window=$(e2e_wait_window "Quorvane overlay" 30) || e2e_fail "no overlay window: $(cat out.txt)"
record_logged() { [ -s "$overlay_log" ] && [ "$(wc -l <"$overlay_log")" -ge 5 ]; }
e2e_wait_until 30 record_logged || true  # the check below says what arrived
[ "$(head -n 5 "$overlay_log" 2>/dev/null)" = $'Desktop\n0\n0\n0\n0' ] \
    || e2e_fail "the overlay received: $(cat "$overlay_log" 2>/dev/null) / Quorvane printed: $(cat out.txt)"
overlay_listed() { wine_tool images | grep -qx Overlay.exe; }
overlay_listed || e2e_fail "Overlay.exe is not among Wine's processes"
text_bands() {
    convert "$1" -threshold 60% -depth 8 txt:- |
        awk -F'[,: ]+' '/^[0-9]/ && /#FFFFFF/ { lit[$2] = 1 } END {
            for (y = 0; y < 400; y++) { if ((y in lit) && !((y - 1) in lit)) bands++ } print bands + 0 }'
}
shows_two_lines() {
    e2e_screenshot "$overlay_window" overlay.png
    [ "$(text_bands overlay.png)" -ge 2 ]
}
e2e_wait_until 10 shows_two_lines || e2e_fail "the overlay does not show the record's two lines"

e2e_step "stopping the overlay"
# The second tap stops it.
e2e_tap "$window" overlay
overlay_gone() { ! overlay_listed; }
e2e_wait_until 20 overlay_gone || e2e_fail "Overlay.exe still runs after the second tap"
grep -Eq '^Processo com PID [0-9]+ encerrado com sucesso\.' out.txt || e2e_fail "no stop message: $(cat out.txt)"
if xdotool search --onlyvisible --name '^Quorvane overlay$' >/dev/null 2>&1; then e2e_fail "the overlay window is still shown"; fi

e2e_step "a second start through another spelling"
# Two spellings of one folder are one instance: a start through the program's path in
# capitals, from a folder without a data tree, finds the running one and ends with 0.
if [ -n "$zip" ]; then
    mkdir "$E2E_WORK/aside"
    shouted=$(winepath -w "$program" 2>/dev/null | tr '[:lower:]' '[:upper:]')
    (cd "$E2E_WORK/aside" && exec wine "$shouted" </dev/null >out.txt 2>err.txt) &
    second=$!
    E2E_PIDS+=("$second")
    e2e_wait_exit "$second" 60 || e2e_fail "a start through $shouted runs beside the first"
    e2e_expect_same "a start through $shouted ended with: $(cat "$E2E_WORK/aside/err.txt")" 0 "$E2E_STATUS"
    windows=$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | wc -l)
    e2e_expect_same "windows after a start through $shouted" 1 "$windows"
fi

e2e_step "closing the window"
# Closing the window as its close button does ends Quorvane with status 0.
wine_tool close Quorvane || e2e_fail "cannot ask the window to close"
e2e_wait_exit "$E2E_PID" 30 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"

# A folder the user may write stays portable: the Settings page wrote its whitelist
# there, and no per-user tree was made.
if [ -n "$zip" ]; then
    [ -s src/Configurations/whitelist.json ] || e2e_fail "the Settings page did not write the folder's whitelist"
    if find "$WINEPREFIX/drive_c/users" -maxdepth 4 -path '*/AppData/Local/Quorvane' | grep -q .; then
        e2e_fail "a writable folder got a per-user tree under AppData"
    fi
fi

e2e_step "a start from another folder"
# Started by a double-click from elsewhere, the package finds the data tree beside
# quorvane.exe: without it, Quorvane would stop at once on the missing language file.
if [ -n "$zip" ]; then
    mkdir "$E2E_WORK/elsewhere"
    (cd "$E2E_WORK/elsewhere" && exec wine "$program" </dev/null >out.txt 2>err.txt) &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
    e2e_wait_window Quorvane 60 >/dev/null || e2e_fail "no window when started from another folder: $(cat "$E2E_WORK/elsewhere/err.txt")"
    wine_tool close Quorvane || e2e_fail "cannot ask the window to close"
    e2e_wait_exit "$E2E_PID" 30 || e2e_fail "still running after the window was closed"
    e2e_expect_same "exit status when started from another folder" 0 "$E2E_STATUS"
fi
echo "wine e2e${zip:+ (package $(basename "$zip"))}: passed"
