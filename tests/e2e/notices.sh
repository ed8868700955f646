#!/usr/bin/env bash
# The notice line as a user meets it: with no overlay program anywhere Quorvane looks,
# a tap of the overlay button shows, at the bottom of the window, the translation
# file's text for a start that failed. Runs in a private pid namespace: a tap stops
# any overlay it can see.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    e2e_require_root "the overlay button stops overlays; it may only see this test's own"
fi
command -v tesseract >/dev/null || e2e_skip "tesseract is missing"
e2e_enter_pid_namespace
[ "$$" = 1 ] || e2e_fail "not the first process of a new pid namespace"

e2e_data_tree
rm -f src/Contents/Overlay/Overlay.exe
# A copy of the binary with no overlay program beside it either.
mkdir alone
cp "$QUORVANE_BIN" alone/quorvane
e2e_xvfb
e2e_launch "$E2E_WORK/alone/quorvane"
window=$E2E_WINDOW

# The notice line is the window's bottom 30 rows.
notice_area=1200x30+0+670
# The window drawn and settled before the tap: two screenshots in a row alike from the
# buttons down (the wave above them moves).
e2e_settled_screenshot "$window" before.png 10 1200x300+0+400 || e2e_fail "the main screen never settled before the tap"
# The overlay button's centre, in the content that starts at (4, 4).
e2e_click "$window" $((4 + 900 + 125)) $((4 + 400 + 25))
shown=
for _ in $(seq 1 50); do
    e2e_screenshot "$window" after.png
    changed=$(compare -metric AE -fuzz 10% -extract "$notice_area" before.png after.png null: 2>&1 || true)
    if [ "${changed%% *}" -gt 2000 ] 2>/dev/null; then shown=yes; break; fi
    sleep 0.1
done
[ -n "$shown" ] || e2e_fail "the notice area did not change after the tap: $(cat out.txt)"
grep -q "^Erro ao iniciar o processo: " out.txt || e2e_fail "the printed line is missing: $(cat out.txt)"

expected=$(e2e_plain "$(e2e_english_text "notice overlay start")")
[ -n "$expected" ] || e2e_fail "en.json has no text for the notice"
read=$(e2e_read_text after.png "$notice_area")
case "$read" in
    *"$expected"*) ;;
    *) e2e_fail "the notice reads \"$read\", not \"$expected\"" ;;
esac
# Nothing above the line changed but the button's caption.
above=$(compare -metric AE -fuzz 10% -extract 1200x270+0+400 before.png after.png null: 2>&1 || true)
button=$(compare -metric AE -fuzz 10% -extract 250x50+904+404 before.png after.png null: 2>&1 || true)
[ "${above%% *}" = "${button%% *}" ] || e2e_fail "the window changed outside the notice line and the button"

e2e_close_window "$window"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
echo "notice read: $read"
echo "notices: passed"
