#!/usr/bin/env bash
# The notice line as a user meets it: with no overlay program anywhere Quorvane looks,
# a tap of the overlay button shows, at the bottom of the window, the translation
# file's text for a start that failed. Runs in a private pid namespace: a tap stops
# any overlay it can see.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    e2e_require_root "the overlay button stops overlays; it may only see this test's own"
fi
command -v tesseract >/dev/null || e2e_skip "tesseract is missing"
e2e_enter_pid_namespace

e2e_data_tree
rm -f src/Contents/Overlay/Overlay.exe
# A copy of the binary with no overlay program beside it either.
mkdir alone
cp "$QUORVANE_BIN" alone/quorvane
e2e_xvfb
e2e_launch "$E2E_WORK/alone/quorvane"
window=$E2E_WINDOW

# The window drawn and settled before the tap: two screenshots in a row alike from the
# buttons down (the wave above them moves).
e2e_settled_screenshot "$window" before.png 10 lower_band notice_line || e2e_fail "the main screen never settled before the tap"
e2e_tap "$window" overlay
# The notice line shows text: it differs from before in more than 2000 pixels.
notice_shown() {
    e2e_screenshot "$window" after.png
    [ "$(e2e_differing_pixels before.png after.png 10 notice_line)" -gt 2000 ] 2>/dev/null
}
e2e_wait_until 5 notice_shown || e2e_fail "the notice area did not change after the tap: $(cat out.txt)"
grep -q "^Erro ao iniciar o processo: " out.txt || e2e_fail "the printed line is missing: $(cat out.txt)"

expected=$(e2e_plain "$(e2e_english_text "notice overlay start")")
[ -n "$expected" ] || e2e_fail "en.json has no text for the notice"
read=$(e2e_read_text after.png notice_line)
case "$read" in
    *"$expected"*) ;;
    *) e2e_fail "the notice reads \"$read\", not \"$expected\"" ;;
esac
# Nothing above the line changed but the button's caption.
[ "$(e2e_differing_pixels before.png after.png 10 lower_band)" = "$(e2e_differing_pixels before.png after.png 10 overlay)" ] ||
    e2e_fail "the window changed outside the notice line and the button"

e2e_close_window "$window"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
echo "notice read: $read"
echo "notices: passed"
