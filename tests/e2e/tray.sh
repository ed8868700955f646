#!/usr/bin/env bash
# The tray companion on a desktop that hosts status-notifier items: a private session bus
# and a watcher of the tests' own. --background registers an icon and shows no window;
# the icon's tool tip names the fake battery's charge; activating it shows the window;
# with keepRunningInTray closing the window leaves the program and its icon; hidden, a
# low-battery alert still reaches the desktop's notifications, and a second start shows
# the window again; the menu's "Start at sign-in" writes a valid autostart entry (in a
# private config folder) and takes it away again; Quit ends the program through the
# window's close.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is missing (scripts/lib/packages.bash lists it)"
command -v gdbus >/dev/null || e2e_fail "gdbus is missing (scripts/lib/packages.bash lists it)"
command -v desktop-file-validate >/dev/null || e2e_fail "desktop-file-validate is missing (scripts/lib/packages.bash lists it)"
e2e_start_on_fake_battery 0
fake=$E2E_FAKE
# $1 µWh of 60 Wh, 10 W out of it.
battery() {
    e2e_write_supply "$fake/BAT0" type Battery status Discharging present 1 capacity_level Normal \
        energy_now "$1" energy_full 60000000 energy_full_design 60000000 power_now 10000000 voltage_now 12000000
}
battery 37200000
printf '{"keepRunningInTray":true,"lowBatteryAlerts":[10]}\n' >src/Configurations/settings.json
export XDG_CONFIG_HOME="$E2E_WORK/config"
export HOME="$E2E_WORK/home"
mkdir -p "$HOME"
entry="$XDG_CONFIG_HOME/autostart/io.github.quorvane.Quorvane.desktop"

e2e_xvfb
e2e_private_session_bus
e2e_status_notifier_watcher "$E2E_WORK/items.txt"
"$BUILD_DIR/NotificationServer" "$E2E_WORK/notifications.txt" >server.txt 2>&1 &
E2E_PIDS+=($!)
e2e_wait_until 10 grep -q ready server.txt || e2e_fail "the notification server did not start: $(cat server.txt)"

# The icon's properties and methods, on the item's own service.
item() { gdbus call --session --dest "$service" --object-path /StatusNotifierItem "$@"; }
tool_tip() { item --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip 2>/dev/null; }
has_owner() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}
shown_window() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n 1; }
# Clicks the menu entry labelled $1 through the menu the icon exports.
click_menu() {
    local id
    id=$(gdbus call --session --dest "$service" --object-path /MenuBar --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]' |
        grep -o "<([0-9]*, {[^}]*'label': <'$1'>" | head -n 1 | sed 's/^<(\([0-9]*\),.*/\1/')
    [ -n "$id" ] || e2e_fail "no menu entry \"$1\""
    gdbus call --session --dest "$service" --object-path /MenuBar --method com.canonical.dbusmenu.Event \
        "$id" clicked '<0>' 0 >/dev/null
}

e2e_step "--background registers an icon and shows no window"
"${E2E_ON_FAKE_SUPPLIES[@]}" "$fake" "$QUORVANE_BIN" --background --no-such-option >out.txt 2>err.txt &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait_until 30 test -s items.txt || e2e_fail "no icon was registered: $(tail -n 20 err.txt)"
service=$(head -n 1 items.txt)
grep -qF 'unknown argument "--no-such-option" ignored' err.txt || e2e_fail "nothing said of the unknown argument: $(cat err.txt)"

e2e_step "the tool tip names the charge"
e2e_wait_until 30 sh -c "$(declare -f item tool_tip); service='$service'; tool_tip | grep -q '62.00 %'" ||
    e2e_fail "the tool tip does not name 62.00 %: $(tool_tip || true)"
# By now the panel has read the battery: a window that was to be shown is shown.
[ -z "$(shown_window)" ] || e2e_fail "a window is shown in the background"

e2e_step "activating the icon shows the window"
item --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
window=$(e2e_wait_window Quorvane 30 "$pid") || e2e_fail "activating the icon showed no window"

e2e_step "closing the window keeps the program and its icon"
e2e_close_window "$window"
e2e_wait_until 10 sh -c "! xdotool search --onlyvisible --name '^Quorvane\$' >/dev/null 2>&1" ||
    e2e_fail "the window stayed after its close"
e2e_alive "$pid" || e2e_fail "the program ended on the window's close"
has_owner "$service" || e2e_fail "the icon went with the window"

e2e_step "hidden, a low-battery alert reaches the desktop"
battery 5400000
e2e_wait_until 30 test -s notifications.txt || e2e_fail "no notification came while hidden: $(tail -n 20 err.txt)"
grep -qF "Battery low: 9% left" notifications.txt || e2e_fail "not the alert expected: $(cat notifications.txt)"

e2e_step "a second start shows the hidden window"
"${E2E_ON_FAKE_SUPPLIES[@]}" "$fake" "$QUORVANE_BIN" >second-out.txt 2>second-err.txt &
second=$!
E2E_PIDS+=("$second")
e2e_wait_exit "$second" 30 || e2e_fail "the second start did not end"
e2e_expect_same "the second start's exit status: $(cat second-err.txt)" 0 "$E2E_STATUS"
window=$(e2e_wait_window Quorvane 30 "$pid") || e2e_fail "the second start did not show the hidden window"
e2e_close_window "$window"
e2e_wait_until 10 sh -c "! xdotool search --onlyvisible --name '^Quorvane\$' >/dev/null 2>&1" ||
    e2e_fail "the window stayed after its second close"

e2e_step "Start at sign-in writes a valid entry, and unticked it is gone"
click_menu "Start at sign-in"
e2e_wait_until 10 test -f "$entry" || e2e_fail "no autostart entry at $entry"
desktop-file-validate "$entry" || e2e_fail "the autostart entry is not valid: $(cat "$entry")"
grep -qxF "Exec=\"$QUORVANE_BIN\" --background" "$entry" || e2e_fail "the entry does not start this copy: $(cat "$entry")"
click_menu "Start at sign-in"
e2e_wait_until 10 test ! -e "$entry" || e2e_fail "the entry stayed once unticked"

e2e_step "Quit ends the program and takes its icon away"
click_menu "Quit"
e2e_wait_exit "$pid" 30 || e2e_fail "still running after Quit"
e2e_expect_same "exit status after Quit: $(tail -n 20 err.txt)" 0 "$E2E_STATUS"
has_owner "$service" && e2e_fail "the icon outlived the program"
echo "tray: passed"
