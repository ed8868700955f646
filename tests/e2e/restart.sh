#!/usr/bin/env bash
# Choosing Spanish on the settings page and confirming the prompt restarts the real
# binary: the new instance has the same executable, arguments, working directory,
# environment and standard streams, the old one exits 0, and the new window is Spanish.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=settings_lib.sh
source "$(dirname "$0")/settings_lib.sh"

e2e_data_tree
e2e_xvfb
printf en > src/Translations/language.txt
exe=$(readlink -f "$QUORVANE_BIN")
[ "$(dirname "$exe")" != "$PWD" ] || e2e_fail "the working directory must differ from the executable's folder"

export QUORVANE_E2E_MARK="restart-$$"
e2e_launch "$QUORVANE_BIN" --quorvane-test "two words" ""
old=$E2E_PID
window=$E2E_WINDOW
e2e_still_screenshot "$window" english.png || e2e_fail "the main screen never settled"

e2e_tap "$window" configurations
es_bottom=$(language_buttons_bottom "$window" settings.png) || e2e_fail "no language buttons on the settings page"
# Taken before the tap: under load the clock read after it may come well after the
# program got the tap, and shorten the measured wait.
tapped=$(date +%s%N)
e2e_click "$window" 600 $((es_bottom - 10))

dialog=$(e2e_wait_window "Confirmación" 8) || e2e_fail "no Spanish restart prompt"
waited_ms=$((($(date +%s%N) - tapped) / 1000000))
[ "$waited_ms" -ge 1900 ] || e2e_fail "the prompt came after ${waited_ms} ms, not 2 s"
e2e_expect_same "language file: $(od -c src/Translations/language.txt)" "es" "$(od -An -c src/Translations/language.txt | tr -d ' ')"

# "Si" is the prompt's default button.
xdotool windowfocus --sync "$dialog"
xdotool key --window "$dialog" Return

e2e_wait_exit "$old" 10 || e2e_fail "the old instance is still running"
e2e_expect_same "the old instance's exit status" 0 "$E2E_STATUS"

new_window=$(e2e_wait_window Quorvane 15) || e2e_fail "no new window after the restart: $(cat err.txt)"
new=$(xdotool getwindowpid "$new_window")
[ "$new" != "$old" ] || e2e_fail "the window still belongs to the old process"

expected_cmdline=$(printf '%s\0%s\0%s\0%s\0' "$exe" "--quorvane-test" "two words" "" | od -An -c)
actual_cmdline=$(od -An -c "/proc/$new/cmdline")
e2e_expect_same "the command line" "$expected_cmdline" "$actual_cmdline"
e2e_expect_same "cwd" "$E2E_WORK" "$(readlink "/proc/$new/cwd")"
e2e_expect_same "exe" "$exe" "$(readlink "/proc/$new/exe")"
tr '\0' '\n' <"/proc/$new/environ" | grep -qx "QUORVANE_E2E_MARK=restart-$$" || e2e_fail "environment not inherited"
e2e_expect_same "stdout" "$E2E_WORK/out.txt" "$(readlink "/proc/$new/fd/1")"
e2e_expect_same "stderr" "$E2E_WORK/err.txt" "$(readlink "/proc/$new/fd/2")"

e2e_still_screenshot "$new_window" restarted.png || e2e_fail "the restarted window never settled"
e2e_close_window "$new_window"
e2e_wait_until 10 e2e_ended "$new" || e2e_fail "the new instance did not end when its window was closed"

# What a fresh Spanish start shows, to compare the restarted window with.
"$QUORVANE_BIN" >out2.txt 2>err2.txt &
fresh=$!
E2E_PIDS+=("$fresh")
fresh_window=$(e2e_wait_window Quorvane) || e2e_fail "no window for the Spanish start"
e2e_still_screenshot "$fresh_window" spanish.png || e2e_fail "the Spanish window never settled"
e2e_close_window "$fresh_window"
e2e_wait_exit "$fresh" 10 || e2e_fail "the Spanish start did not end"

for shot in english restarted spanish; do e2e_crop "$shot.png" lower_buttons "$shot-buttons.png"; done
# A few levels of shading may differ between two paints of the same screen.
same_as_spanish=$(e2e_differing_pixels restarted-buttons.png spanish-buttons.png 3)
same_as_english=$(e2e_differing_pixels restarted-buttons.png english-buttons.png 3)
e2e_expect_same "pixels where the restarted window differs from a Spanish start" 0 "$same_as_spanish"
[ "$same_as_english" != 0 ] || e2e_fail "the restarted window still shows the English captions"
echo "restart: passed"
