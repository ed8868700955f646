#!/usr/bin/env bash
# The settings page of the real binary on a real file system: a whitelist file that
# holds no JSON object is kept in the backup and replaced by the candidates, a tick
# and an untick write the strings "true" and "false", and back shows the main screen.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=settings_lib.sh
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
# It then idles in a read from a pipe nobody writes to: no child process of its own to
# outlive it.
mkfifo idle
exec 7<>idle
# shellcheck disable=SC2016  # the test program's own bash expands $i
./e2e-candidate -c 'i=0; while [ $i -lt 400000 ]; do i=$((i + 1)); done; read -r -t 120 _; true' <idle >/dev/null 2>&1 &
candidate=$!
E2E_PIDS+=("$candidate")
# Busy enough once it has had a fifth of a second of processor time, however loaded the
# machine is (utime + stime, in clock ticks).
candidate_busy() { awk -v hz="$(getconf CLK_TCK)" '{ exit !(($14 + $15) >= hz / 5) }' "/proc/$candidate/stat"; }
e2e_wait_until 60 candidate_busy || e2e_fail "the test's program never got the processor"

e2e_launch "$QUORVANE_BIN"
pid=$E2E_PID
window=$E2E_WINDOW
e2e_still_screenshot "$window" main.png || e2e_fail "the main screen never settled"

e2e_tap "$window" configurations
page_built() { [ -s src/Configurations/whitelist.json.bak ] && grep -q '"e2e-candidate":false' "$list"; }
e2e_wait_until 30 page_built || e2e_fail "the settings page did not merge the candidates: $(cat "$list")"
[ "$(od -An -c src/Configurations/whitelist.json.bak | tr -d ' ')" = '[\n' ] \
    || e2e_fail "backup holds: $(od -c src/Configurations/whitelist.json.bak)"
grep -q 'whitelist.json.bak' out.txt || e2e_fail "no line about the backup: $(cat out.txt)"
grep -Eq '^\{("([^"\\]|\\.)*":false,)*"([^"\\]|\\.)*":false\}$' "$list" || e2e_fail "whitelist: $(cat "$list")"
grep -q '"e2e-candidate":false' "$list" || e2e_fail "the test's program is not offered: $(cat "$list")"
# Offered: it has done its part.
kill "$candidate"

# The list frame's white top line (a full-width row); the first box sits just below it.
list_frame_top() {
    e2e_still_screenshot "$window" settings.png
    frame_top=$(convert settings.png -crop 1100x100+50+130 +repage -depth 8 txt:- |
        awk -F'[,: ]+' '/#FFFFFF/ { white[$2]++ } END { for (y = 0; y < 100; y++) if (white[y] > 1000) { print y + 130; exit } }')
    [ -n "$frame_top" ]
}
e2e_wait_until 15 list_frame_top || e2e_fail "no list frame on the settings page"
first_box_y=$((frame_top + 16))

first_is() { [ "$(first_value)" = "$1" ]; }
e2e_click "$window" 30 "$first_box_y"
e2e_wait_until 10 first_is '"true"' || e2e_fail "a tick wrote: $(cat "$list")"
e2e_expect_same "more than one name ticked: $(cat "$list")" 1 "$(grep -o ':"true"' "$list" | wc -l)"
# Two clicks closer together than the double-click interval (400 ms) would be one
# double click: this pause is the user's, not a wait for the program.
sleep 0.5
e2e_click "$window" 30 "$first_box_y"
e2e_wait_until 10 first_is '"false"' || e2e_fail "an untick wrote: $(cat "$list")"
e2e_expect_same "whitelist mode" 644 "$(stat -c %a "$list")"
e2e_expect_same "the backup was overwritten" '[\n' "$(od -An -c src/Configurations/whitelist.json.bak | tr -d ' ')"
ls src/Configurations/.quorvane-* >/dev/null 2>&1 && e2e_fail "a temp file was left behind"

# Back: the main screen exactly as it was.
e2e_tap_back "$window"
e2e_crop main.png lower_buttons main-buttons.png
# The configurations button was hidden under the pointer by its own tap; whether Qt
# then tells it the pointer left depends on the order the loaded app sees the events
# in, so it may still be drawn hovered. The pointer passes over it and leaves it, as
# a user's would, before each look.
looks_as_before() {
    e2e_hover "$window" configurations
    e2e_still_screenshot "$window" back.png
    e2e_crop back.png lower_buttons back-buttons.png
    # A few levels of shading may differ between two paints of the same screen.
    differing=$(e2e_differing_pixels main-buttons.png back-buttons.png 3)
    [ "$differing" = 0 ]
}
if ! e2e_wait_until 15 looks_as_before; then
    compare main-buttons.png back-buttons.png difference.png 2>/dev/null || true
    e2e_fail "the main screen differs after back in $differing pixels (pictures in $(e2e_keep main.png back.png main-buttons.png back-buttons.png difference.png))"
fi

e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status: $(cat out.txt err.txt)" 0 "$E2E_STATUS"
echo "settings: passed"
