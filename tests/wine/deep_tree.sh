#!/usr/bin/env bash
# A data tree so deep that its longest file path (a temporary file beside whitelist.json)
# would pass MAX_PATH, on a system without long paths (Wine has none): Quorvane refuses
# it at start with the reason, status 1 and no window, and leaves nothing in it; a tree
# 20 characters shallower, whose files all fit, starts.
# Usage: deep_tree.sh WINDOWS_BUILD SOURCE_TREE
set -euo pipefail
windows_build=$(cd "$1" && pwd)
source_tree=$(cd "$2" && pwd)
set -- "$windows_build/quorvane.exe" "$source_tree" "$windows_build"
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

wine_require_tools wine wineserver winepath Xvfb xdotool

e2e_data_tree
printf en >src/Translations/language.txt
e2e_xvfb
wine_start

# A copy of the data tree in a folder whose Windows path is $1 characters long.
tree_of_length() {
    local length=$1 base windows name
    mkdir -p "$E2E_WORK/trees"
    base=$(mktemp -d "$E2E_WORK/trees/t.XXXXXX")
    windows=$(winepath -w "$base" 2>/dev/null | tr -d '\r')
    name=$(printf '%*s' $((length - ${#windows} - 1)) '' | tr ' ' d)
    mkdir "$base/$name"
    cp -r "$E2E_WORK/src" "$E2E_WORK/assets" "$E2E_WORK/logs" "$base/$name/"
    echo "$base/$name"
}

# Refused: 200 characters, which the start's working folder check alone lets through,
# plus the 67 of a temporary file's path beside whitelist.json, is past 259.
deep=$(tree_of_length 200)
touch "$E2E_WORK/before"
status=0
(cd "$deep" && timeout 120 wine "$QUORVANE_BIN" </dev/null >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt") || status=$?
e2e_expect_same "a tree too deep gave status $status, not 1: $(tail -n 3 "$E2E_WORK/err.txt")" 1 "$status"
grep -q "is too deep" "$E2E_WORK/err.txt" || e2e_fail "no reason on standard error: $(tail -n 3 "$E2E_WORK/err.txt")"
grep -q "move Quorvane's folder to a shorter path" "$E2E_WORK/err.txt" || e2e_fail "no advice in: $(cat "$E2E_WORK/err.txt")"
# Start-up probes whether it may write the folder with a file it deletes at once.
written=$(find "$deep" -mindepth 1 -newer "$E2E_WORK/before" | head -n 3)
[ -z "$written" ] || e2e_fail "the refused tree was written to: $written"

# Started: 180 characters leave room for every file.
shallower=$(tree_of_length 180)
(cd "$shallower" && wine "$QUORVANE_BIN" </dev/null >"$E2E_WORK/out2.txt" 2>"$E2E_WORK/err2.txt") &
E2E_PIDS+=("$!")
e2e_wait_window Quorvane 90 >/dev/null || e2e_fail "a tree that fits did not start: $(tail -n 3 "$E2E_WORK/err2.txt")"
wine_tool close Quorvane || e2e_fail "cannot ask the window to close"
e2e_wait_exit "${E2E_PIDS[-1]}" 60
e2e_expect_same "the tree that fits ended with $E2E_STATUS" 0 "$E2E_STATUS"
echo "wine deep tree: passed"
