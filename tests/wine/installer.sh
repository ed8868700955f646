#!/usr/bin/env bash
# Quorvane's installer under Wine, as a user meets it: a silent install (/S) puts the
# programs in %LOCALAPPDATA%\Programs\Quorvane, a Start-menu shortcut and the entry of
# Apps & features under HKCU; the shortcut opens the installed program's window, which
# makes the user's own tree in %LOCALAPPDATA%\Quorvane; an install over it while it
# runs closes it and keeps a whitelist edit; the silent uninstall (the entry's
# QuietUninstallString), with Quorvane running, closes it and leaves no program file, no
# shortcut, no uninstall entry and no start-at-sign-in value, and keeps the user's data.
# Usage: installer.sh WINDOWS_BUILD SOURCE_TREE SETUP_EXE
# The build folder gives WineTool.exe. The Wine prefix is new and private.
set -euo pipefail
windows_build=$(cd "$1" && pwd)
source_tree=$(cd "$2" && pwd)
setup=$(realpath "$3")
set -- "$windows_build/quorvane.exe" "$source_tree" "$windows_build"
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

wine_require_tools wine wineserver winepath Xvfb xdotool

E2E_WORK=$(mktemp -d /tmp/quorvane-installer.XXXXXX)
cd "$E2E_WORK"
e2e_xvfb
wine_start

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
# The Unix path of a folder the Windows environment names.
unix_folder() {
    local windows
    windows=$(wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r')
    winepath -u "$windows" 2>/dev/null
}
local_app_data=$(unix_folder LOCALAPPDATA)
app_data=$(unix_folder APPDATA)
{ [ -d "$local_app_data" ] && [ -d "$app_data" ]; } || e2e_fail "no application data folders in $WINEPREFIX"
installed="$local_app_data/Programs/Quorvane"
shortcut="$app_data/Microsoft/Windows/Start Menu/Programs/Quorvane.lnk"
users_tree="$local_app_data/Quorvane"
whitelist="$users_tree/src/Configurations/whitelist.json"
version=$(basename "$setup" | sed -n 's/^Quorvane-\(.*\)-windows-x64-setup\.exe$/\1/p')
[ -n "$version" ] || e2e_fail "cannot read the version in $(basename "$setup")"

install_silently() {
    timeout 300 wine "$setup" /S </dev/null >/dev/null 2>&1 || e2e_fail "the silent install failed ($1)"
}
running() { wine_tool images | grep -qix quorvane.exe; }
not_running() { ! running; }
# Opens the Start-menu shortcut as the Start menu does and waits for the window.
open_from_the_start_menu() {
    wine start /unix "$shortcut" </dev/null >/dev/null 2>&1 || e2e_fail "the shortcut does not open ($1)"
    e2e_wait_window Quorvane 90 >/dev/null || e2e_fail "no window titled Quorvane from the shortcut ($1)"
    e2e_wait_until 30 test -f "$whitelist" || e2e_fail "no whitelist in the user's tree $users_tree ($1)"
}
registry_value() {
    wine reg query "$1" /v "$2" </dev/null 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}

# The silent install: the programs, the defaults, the shortcut and the entry.
install_silently "first install"
for file in quorvane.exe Overlay.exe uninstall.exe LICENSE.txt share/quorvane/src/Translations/language.txt \
    share/quorvane/src/Configurations/whitelist.json; do
    [ -f "$installed/$file" ] || e2e_fail "the install lacks $file in $installed"
done
[ -f "$shortcut" ] || e2e_fail "no Start-menu shortcut at $shortcut"
e2e_expect_same "no DisplayName Quorvane in $uninstall_key" Quorvane "$(registry_value "$uninstall_key" DisplayName)"
e2e_expect_same "DisplayVersion is not $version" "$version" "$(registry_value "$uninstall_key" DisplayVersion)"
for name in Publisher DisplayIcon EstimatedSize UninstallString QuietUninstallString; do
    [ -n "$(registry_value "$uninstall_key" "$name")" ] || e2e_fail "$uninstall_key has no $name"
done
quiet=$(registry_value "$uninstall_key" QuietUninstallString)
case "$quiet" in
    *'\uninstall.exe" /S') ;;
    *) e2e_fail "the QuietUninstallString is '$quiet'" ;;
esac

# The installed program from its shortcut: its window, and the user's own tree made.
open_from_the_start_menu "after the first install"
[ ! -e "$installed/src" ] || e2e_fail "the installed program wrote a data tree into its own folder"

# An install over it, while it runs, closes it and keeps the user's edit.
edit='{"Tetris.exe":"true"}'
printf '%s' "$edit" >"$whitelist"
touch -d '2000-01-01' "$installed/quorvane.exe"
install_silently "install over the first while it runs"
not_running || e2e_fail "Quorvane still runs after the install over it"
# Marked 2000-01-01 above; the installer gives its files their build's time.
[ "$(stat -c %Y "$installed/quorvane.exe")" -gt 946771200 ] || e2e_fail "the install over the running program did not replace quorvane.exe"
open_from_the_start_menu "after the install over it"
e2e_expect_same "the install over the first changed the whitelist: $(cat "$whitelist")" "$edit" "$(cat "$whitelist")"

# What the start at sign-in writes, then the silent uninstall as Apps & features runs it.
wine reg add "$run_key" /v Quorvane /t REG_SZ /d "\"$(winepath -w "$installed/quorvane.exe")\"" /f \
    </dev/null >/dev/null 2>&1 || e2e_fail "cannot write the Run value"
# Quorvane still runs: the uninstaller closes it first.
wine "$installed/uninstall.exe" /S </dev/null >/dev/null 2>&1 || e2e_fail "the silent uninstall failed to start"
# The uninstaller runs on from a copy of itself in the temp folder.
e2e_wait_until 120 test ! -e "$installed/uninstall.exe" || e2e_fail "the uninstaller is still there after 120 s"
not_running || e2e_fail "Quorvane still runs after the uninstall"
left=$(find "$installed" -type f 2>/dev/null | head -n 5 || true)
[ -z "$left" ] || e2e_fail "the uninstall left program files: $left"
[ ! -e "$installed" ] || e2e_fail "the uninstall left the folder $installed"
[ ! -e "$shortcut" ] || e2e_fail "the uninstall left the shortcut"
if wine reg query "$uninstall_key" </dev/null >/dev/null 2>&1; then e2e_fail "the uninstall left $uninstall_key"; fi
[ -z "$(registry_value "$run_key" Quorvane)" ] || e2e_fail "the uninstall left the Run value"
e2e_expect_same "the silent uninstall did not keep the user's data" "$edit" "$(cat "$whitelist" 2>/dev/null)"
echo "installer: passed"
