#!/usr/bin/env bash
# The settings page of the real binary on a real file system: a whitelist file that
# holds no JSON object is kept in the backup and replaced by the candidates, a tick
# and an untick write the strings "true" and "false", and back shows the main screen.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/settings_lib.sh"

e2e_data_tree
e2e_xvfb
printf en > src/Translations/language.txt
printf '[\n' > src/Configurations/whitelist.json
chmod 0644 src/Configurations/whitelist.json
list=src/Configurations/whitelist.json

# The value of the file's first key (keys are written in byte order): false, "true", ...
first_value() { sed -E 's/^\{"([^"\\]|\\.)*":(false|"true"|"false").*/\2/' "$list"; }

# A program of this test's own, outside every system folder and busy enough for the
# survey (its CPU share over its lifetime stays well above the survey's floor).
cp "$(command -v bash)" ./e2e-candidate
./e2e-candidate -c 'end=$((SECONDS + 1)); while [ $SECONDS -lt $end ]; do :; done; sleep 30; true' &
E2E_PIDS+=($!)

e2e_launch "$QUORVANE_BIN"
pid=$E2E_PID
window=$E2E_WINDOW
sleep 1
still_screenshot "$window" main.png

open_settings "$window"
sleep 1.5
[ "$(od -An -c src/Configurations/whitelist.json.bak | tr -d ' ')" = '[\n' ] \
    || e2e_fail "backup holds: $(od -c src/Configurations/whitelist.json.bak)"
grep -q 'whitelist.json.bak' out.txt || e2e_fail "no line about the backup: $(cat out.txt)"
grep -Eq '^\{("([^"\\]|\\.)*":false,)*"([^"\\]|\\.)*":false\}$' "$list" || e2e_fail "whitelist: $(cat "$list")"
grep -q '"e2e-candidate":false' "$list" || e2e_fail "the test's program is not offered: $(cat "$list")"

# The list frame's white top line (a full-width row); the first box sits just below it.
still_screenshot "$window" settings.png
frame_top=$(convert settings.png -crop 1100x100+50+130 +repage -depth 8 txt:- |
    awk -F'[,: ]+' '/#FFFFFF/ { white[$2]++ } END { for (y = 0; y < 100; y++) if (white[y] > 1000) { print y + 130; exit } }')
[ -n "$frame_top" ] || e2e_fail "no list frame on the settings page"
first_box_y=$((frame_top + 16))

e2e_click "$window" 30 "$first_box_y"
sleep 0.5
[ "$(first_value)" = '"true"' ] || e2e_fail "a tick wrote: $(cat "$list")"
[ "$(grep -o ':"true"' "$list" | wc -l)" = 1 ] || e2e_fail "more than one name ticked: $(cat "$list")"
e2e_click "$window" 30 "$first_box_y"
sleep 0.5
[ "$(first_value)" = '"false"' ] || e2e_fail "an untick wrote: $(cat "$list")"
[ "$(stat -c %a "$list")" = 644 ] || e2e_fail "whitelist mode $(stat -c %a "$list")"
[ "$(od -An -c src/Configurations/whitelist.json.bak | tr -d ' ')" = '[\n' ] || e2e_fail "the backup was overwritten"
ls src/Configurations/.quorvane-* >/dev/null 2>&1 && e2e_fail "a temp file was left behind"

# Back: the main screen exactly as it was.
e2e_click "$window" 600 21
sleep 0.5
still_screenshot "$window" back.png
button_area main.png main-buttons.png
button_area back.png back-buttons.png
differing=$(compare -metric AE main-buttons.png back-buttons.png null: 2>&1 || true)
[ "$differing" = 0 ] || e2e_fail "the main screen differs after back in $differing pixels"

e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS: $(cat out.txt err.txt)"
echo "settings: passed"
