#!/usr/bin/env bash
# Start-up as a user sees it: the fixed 1200 x 700 window, a clean close, and the
# dated stop when the language file is missing.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

e2e_data_tree
e2e_xvfb

e2e_launch "$QUORVANE_BIN"
pid=$E2E_PID
window=$E2E_WINDOW

geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry" | grep -q "Geometry: 1200x700" || e2e_fail "window is not 1200x700: $geometry"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
echo "$hints" | grep -q "minimum size: 1200 by 700" || e2e_fail "no fixed minimum size: $hints"
echo "$hints" | grep -q "maximum size: 1200 by 700" || e2e_fail "no fixed maximum size: $hints"

e2e_screenshot "$window" main.png
e2e_close_window "$window"
e2e_wait_exit "$pid" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window" 0 "$E2E_STATUS"

# Without a language file: one dated line on standard error, status 1, no window.
rm src/Translations/language.txt
status=0
"$QUORVANE_BIN" >out2.txt 2>err2.txt || status=$?
e2e_expect_same "exit status without a language file" 1 "$status"
grep -Eq '^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} Failed to read language file: .+' err2.txt \
    || e2e_fail "no dated stop line: $(cat err2.txt)"
e2e_expect_same "more than one stop line" 1 "$(grep -c 'Failed to read language file' err2.txt)"
if xdotool search --name '^Quorvane$' >/dev/null 2>&1; then e2e_fail "a window appeared"; fi
echo "startup: passed"
