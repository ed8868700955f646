#!/usr/bin/env bash
# The overlay's pipe name served first by another program (Windows pipe names are
# machine-wide, so any program may take "\\.\pipe\MyPipe"), under Wine on a private X
# server: Start Overlay starts Overlay.exe, which says it cannot own the name; Quorvane
# refuses the other server at once, on standard output and in the notice line; neither
# tap holds the window up (each tap is followed by a message to the window, timed); the
# second tap stops the overlay started and no tap starts a second one. The window's
# answer times are printed.
# Usage: pipe_squatter.sh WINDOWS_BUILD SOURCE_TREE
# The Wine prefix is new and private, so the taps see only the processes started here.
set -euo pipefail
windows_build=$(cd "$1" && pwd)
source_tree=$(cd "$2" && pwd)
QUORVANE_BIN="$windows_build/quorvane.exe"
SOURCE_DIR=$source_tree
BUILD_DIR=$windows_build
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

wine_require_tools wine wineserver Xvfb xdotool convert compare

e2e_data_tree
cp "$windows_build/Overlay.exe" src/Contents/Overlay/Overlay.exe
printf en >src/Translations/language.txt
e2e_xvfb
wine_start
wine_log_overlay_records
overlay_log=$WINE_OVERLAY_LOG

wine "$windows_build/WineTool.exe" serve MyPipe </dev/null >squatter.txt 2>&1 &
E2E_PIDS+=("$!")
serving() { tr -d '\r' <squatter.txt | grep -qx serving; }
e2e_wait_until 60 serving || e2e_fail "the other server does not serve: $(cat squatter.txt)"

wine "$windows_build/quorvane.exe" </dev/null >out.txt 2>err.txt &
E2E_PID=$!
E2E_PIDS+=("$E2E_PID")
window=$(e2e_wait_window Quorvane 60) || e2e_fail "no window titled Quorvane: $(tail -n 5 err.txt)"
overlays() { wine_tool images | grep -cx Overlay.exe || true; }
# Milliseconds the window took to answer a message sent right after a tap.
answer_after_tap() {
    e2e_tap "$window" overlay
    wine_tool answer Quorvane || e2e_fail "the window did not answer within 60 s"
}
refused() { grep -q '^Erro ao abrir o pipe nomeado: .*served by process' out.txt; }

e2e_settled_screenshot "$window" before.png 10 lower_band notice_line || e2e_fail "the main screen never settled"
tapped=$(date +%s%N)
first_answer=$(answer_after_tap)
e2e_wait_until 30 refused || e2e_fail "the other server was not refused on standard output: $(cat out.txt)"
told_ms=$((($(date +%s%N) - tapped) / 1000000))
notice_shown() {
    e2e_screenshot "$window" after.png
    [ "$(e2e_differing_pixels before.png after.png 10 notice_line)" -gt 2000 ] 2>/dev/null
}
e2e_wait_until 10 notice_shown || e2e_fail "the notice line did not change after the refusal: $(cat out.txt)"
e2e_expect_same "overlays running after the first tap" 1 "$(overlays)"
e2e_wait_window "Quorvane overlay" 30 >/dev/null || e2e_fail "the overlay shows no window"
[ ! -s "$overlay_log" ] || e2e_fail "the overlay received: $(cat "$overlay_log")"

second_answer=$(answer_after_tap)
no_overlay() { [ "$(overlays)" = 0 ]; }
e2e_wait_until 20 no_overlay || e2e_fail "$(overlays) overlays run after the second tap"
grep -Eq '^Processo com PID [0-9]+ encerrado com sucesso\.' out.txt || e2e_fail "no stop message: $(cat out.txt)"
if xdotool search --onlyvisible --name '^Quorvane overlay$' >/dev/null 2>&1; then e2e_fail "an overlay window is still shown"; fi
e2e_expect_same "more than one connection: $(cat out.txt)" 1 "$(grep -c '^Erro ao abrir o pipe nomeado' out.txt)"

# Each answer within a few seconds even on a loaded machine: no tap waits on the feed.
for answer in "$first_answer" "$second_answer"; do
    [ "$answer" -lt 3000 ] || e2e_fail "the window took $answer ms to answer after a tap"
done

wine_tool close Quorvane || e2e_fail "cannot ask the window to close"
e2e_wait_exit "$E2E_PID" 30 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
echo "answers after the taps: $first_answer ms, $second_answer ms; refusal printed $told_ms ms after the first tap"
echo "refusal: $(grep '^Erro ao abrir o pipe nomeado' out.txt)"
echo "wine pipe squatter: passed"
