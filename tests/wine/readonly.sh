#!/usr/bin/env bash
# The zip in a folder the user may not write, as in C:\Program Files: its unzipped top
# folder bind-mounted read-only at C:\Program Files\Quorvane in a private mount
# namespace (the Wine server starts inside it, since it opens files for its clients).
# Quorvane shows its window, runs in %LOCALAPPDATA%\Quorvane made from that folder, the
# Settings page writes the names it adds there, the window stays, and Start Overlay
# finds the overlay program in the read-only folder.
# Usage: readonly.sh WINDOWS_BUILD SOURCE_TREE ZIP
set -euo pipefail
windows_build=$(cd "$1" && pwd)
source_tree=$(cd "$2" && pwd)
zip=$(realpath "$3")
QUORVANE_BIN="$windows_build/quorvane.exe"
SOURCE_DIR=$source_tree
BUILD_DIR=$windows_build
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

[ "${QUORVANE_E2E_MOUNTS:-}" = 1 ] || e2e_require_root "a read-only bind mount"
e2e_enter_mount_namespace "$windows_build" "$source_tree" "$zip"

E2E_WORK=$(mktemp -d /tmp/quorvane-e2e-readonly.XXXXXX)
unzip -q "$zip" -d "$E2E_WORK/unzipped"
top=$(find "$E2E_WORK/unzipped" -mindepth 1 -maxdepth 1 -type d)
cd "$E2E_WORK"
e2e_xvfb
wine_start
folder="$WINEPREFIX/drive_c/Program Files/Quorvane"
mkdir -p "$folder"
mount --bind "$top" "$folder"
# The server holds the mounted files open: it ends before the mount goes, and the mount
# before the prefix is removed.
readonly_cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    umount "$folder" 2>/dev/null || true
    wine_stop
    e2e_cleanup
}
trap readonly_cleanup EXIT
mount -o remount,bind,ro "$folder"
if touch "$folder/probe" 2>/dev/null; then e2e_fail "the folder is writable"; fi

# A program the Settings page offers: a waiting copy of WineTool under a name no list
# protects, in a folder of its own.
mkdir -p "$WINEPREFIX/drive_c/Games"
cp "$windows_build/WineTool.exe" "$WINEPREFIX/drive_c/Games/ZebraGame.exe"
(cd "$WINEPREFIX/drive_c/Games" && exec wine 'C:\Games\ZebraGame.exe' wait </dev/null >"$E2E_WORK/game.txt" 2>&1) &
E2E_PIDS+=($!)
game_runs() { wine_tool images | grep -qx ZebraGame.exe; }
e2e_wait_until 60 game_runs || e2e_fail "ZebraGame.exe did not start"

# As a double-click starts it: in its own folder.
(cd "$folder" && exec wine 'C:\Program Files\Quorvane\quorvane.exe' </dev/null >"$E2E_WORK/out.txt" 2>"$E2E_WORK/err.txt") &
E2E_PID=$!
E2E_PIDS+=("$E2E_PID")
window=$(e2e_wait_window Quorvane 60 "$E2E_PID") || e2e_fail "no window titled Quorvane: $(tail -n 5 err.txt)"
tree=$(find "$WINEPREFIX/drive_c/users" -maxdepth 4 -type d -path '*/AppData/Local/Quorvane' | head -n 1)
[ -n "$tree" ] || e2e_fail "no AppData\\Local\\Quorvane: $(tail -n 5 err.txt)"
for file in src/Translations/language.txt src/Translations/en.json src/Optmizer/SystemProcessList.txt; do
    cmp -s "$top/$file" "$tree/$file" || e2e_fail "the user's tree lacks $file"
done
[ -d "$tree/logs" ] || e2e_fail "the user's tree has no logs folder"

# The lower buttons tell the main screen from a page.
main_shown() {
    e2e_pointer_away
    e2e_screenshot "$window" now.png
    e2e_count_is "$(e2e_differing_pixels main.png now.png 10 lower_buttons)" fewer 50
}
e2e_still_screenshot "$window" main.png || e2e_fail "the main screen never settled"
e2e_tap "$window" configurations
whitelisted() { grep -q '"ZebraGame.exe"' "$tree/src/Configurations/whitelist.json" 2>/dev/null; }
e2e_wait_until 60 whitelisted || e2e_fail "the Settings page wrote no ZebraGame.exe under AppData: $(cat "$tree/src/Configurations/whitelist.json") / $(tail -n 5 err.txt)"
e2e_alive "$E2E_PID" || e2e_fail "Quorvane ended: $(tail -n 5 err.txt)"
e2e_wait_window Quorvane 5 "$E2E_PID" >/dev/null || e2e_fail "the window is gone"
[ ! -s "$top/src/Configurations/whitelist.json" ] || e2e_fail "the read-only folder's whitelist changed"

# Back on the main screen, Start Overlay finds the overlay program in the read-only
# folder's own tree, which the per-user tree does not copy; a second tap stops it.
e2e_tap_back "$window"
e2e_wait_until 30 main_shown || e2e_fail "back from the Settings page did not show the main screen"
overlay_runs() { wine_tool images | grep -qx Overlay.exe; }
overlay_gone() { ! overlay_runs; }
e2e_tap "$window" overlay
e2e_wait_until 30 overlay_runs || e2e_fail "Start Overlay started no Overlay.exe: $(cat out.txt)"
e2e_tap "$window" overlay
e2e_wait_until 30 overlay_gone || e2e_fail "Overlay.exe still runs after the second tap"

wine_tool close Quorvane || e2e_fail "cannot ask the window to close"
e2e_wait_exit "$E2E_PID" 30 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status: $(tail -n 5 err.txt)" 0 "$E2E_STATUS"
echo "wine read-only folder: passed"
