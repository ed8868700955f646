#!/usr/bin/env bash
# A listed game on battery as its player meets it. Two earlier sessions of the game at
# 25 W and a battery holding 25 Wh (drawing 12.5 W now) give "1 h 0 min" on the notice
# line at its start, not the 2 h the battery's own rate would. The settings' power
# profile is held through the power profiles service (python-dbusmock's template on a
# private system bus) while the game runs on battery: released with the cookie it was
# given when the charger comes online, held again when it goes, and released at the
# game's end. Runs in a private pid namespace with its own /proc, so the only game
# Quorvane can see is this test's own.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    e2e_require_fake_supplies
    e2e_require_root "a game session starts with the game; it may only see this test's own"
fi
e2e_require_ocr
command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is missing (scripts/lib/packages.bash lists it)"
mock_python=
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import dbusmock' 2>/dev/null; then mock_python=$candidate; break; fi
done
[ -n "$mock_python" ] || e2e_fail "python3-dbusmock is missing (scripts/lib/packages.bash lists it)"
e2e_enter_pid_namespace

step() { echo "game_power: $*" >&2; }

e2e_data_tree
e2e_xvfb

supplies="$E2E_WORK/supplies"
# 25 of 50 Wh, 12.5 W out of it: 2 h at the battery's own rate.
e2e_write_supply "$supplies/BAT0" type Battery status Discharging present 1 capacity_level Normal \
    energy_now 25000000 energy_full 50000000 energy_full_design 50000000 power_now 12500000 voltage_now 12000000
charger() { e2e_write_supply "$supplies/AC" type Mains online "$1"; }
charger 0

mkdir bin
cp "$(command -v sleep)" bin/gamebusy
printf '%s' '{"gamebusy":"true"}' > src/Configurations/games.json
printf '%s' '{"gamePowerProfile":"performance"}' > src/Configurations/settings.json
printf '# start\tend\tgame\tcharge%% at start\tcharge%% at end\tenergy Wh\taverage W\tseconds on battery\n%s\n%s\n' \
    "$(printf '1000\t4600\tgamebusy\t90.00\t40.00\t25.00\t25.00\t3600')" \
    "$(printf '9000\t12600\tgamebusy\t90.00\t40.00\t25.00\t25.00\t3600')" > logs/gameSessions.tsv

dbus-daemon --session --nofork --nopidfile --print-address=3 3>bus.txt >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_wait_until 10 test -s bus.txt || e2e_fail "the private system bus did not start"
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 bus.txt)
export DBUS_SYSTEM_BUS_ADDRESS
# The line on screen from its text: it shows for a few seconds, each later notice in its place.
notice_reads() {
    e2e_screenshot "$window" notice.png
    case "$(e2e_read_text notice.png notice_line)" in *"$1"*) return 0 ;; esac
    return 1
}

# A session with the service missing: its start says so once, and the window closes as
# ever. The session it records is taken off again.
session_without_service() {
    e2e_launch_on_fake_supplies "$supplies" "$QUORVANE_BIN"
    window=$E2E_WINDOW
    "$PWD/bin/gamebusy" 600 &
    game=$!
    E2E_PIDS+=("$game")
    unavailable=$(e2e_plain "$(e2e_english_text "notice profile unavailable" | cut -d: -f1)")
    e2e_wait_until 20 notice_reads "$unavailable" ||
        e2e_fail "the notice line reads \"$(e2e_read_text notice.png notice_line)\", not \"$unavailable\""
    kill "$game"
    wait "$game" 2>/dev/null || true
    e2e_close_window "$window"
    e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running 10 s after the window was closed"
    [ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS without a power profiles service: $(cat err.txt)"
    head -n 3 logs/gameSessions.tsv > sessions.tsv && mv sessions.tsv logs/gameSessions.tsv
}

step "a system bus that takes connections and never answers"
"$mock_python" -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
held = []
while True:
    held.append(server.accept()[0])
' "$E2E_WORK/hung-bus" &
E2E_PIDS+=($!)
e2e_wait_until 10 test -S "$E2E_WORK/hung-bus" || e2e_fail "the hung bus did not start"
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_WORK/hung-bus" session_without_service

step "no power profiles service"
session_without_service

"$mock_python" -m dbusmock --system --template power_profiles_daemon -l calls.txt >mock.txt 2>&1 &
E2E_PIDS+=($!)
service_up() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:net.hadess.PowerProfiles 2>/dev/null | grep -q "boolean true"
}
e2e_wait_until 15 service_up || e2e_fail "the mock power profiles service did not start: $(cat mock.txt)"

# The calls the service got, in order, without their times.
calls() { cut -d' ' -f2- calls.txt 2>/dev/null || true; }
called() { [ "$(calls | grep -c "^$1")" -ge "$2" ]; }

e2e_launch_on_fake_supplies "$supplies" "$QUORVANE_BIN"
app=$E2E_PID
window=$E2E_WINDOW
[ -s calls.txt ] && e2e_fail "the service was called before any game started: $(calls)"

step "the game starts on battery"
"$PWD/bin/gamebusy" 600 &
game=$!
E2E_PIDS+=("$game")
expected=$(e2e_plain "1 h 0 min of gamebusy")
e2e_wait_until 15 notice_reads "$expected" ||
    e2e_fail "the notice line reads \"$(e2e_read_text notice.png notice_line)\", not \"$expected\""
e2e_wait_until 15 called HoldProfile 1 || e2e_fail "no profile was held: $(calls) $(cat err.txt)"
[ "$(calls | head -n 1)" = 'HoldProfile "performance" "gamebusy runs on battery" "Quorvane"' ] ||
    e2e_fail "not the hold expected: $(calls)"

step "the charger comes online"
charger 1
e2e_wait_until 15 called ReleaseProfile 1 || e2e_fail "the hold was not released on the charger: $(calls)"
[ "$(calls | sed -n 2p)" = "ReleaseProfile 1" ] || e2e_fail "not released with its cookie: $(calls)"

step "the charger goes"
charger 0
e2e_wait_until 15 called HoldProfile 2 || e2e_fail "the profile was not held again on battery: $(calls)"

step "the game ends"
kill "$game"
wait "$game" 2>/dev/null || true
e2e_wait_until 15 called ReleaseProfile 2 || e2e_fail "the hold was not released at the game's end: $(calls)"
[ "$(calls | sed -n 4p)" = "ReleaseProfile 2" ] || e2e_fail "not released with its second cookie: $(calls)"
e2e_wait_until 10 test "$(grep -c gamebusy logs/gameSessions.tsv)" = 3 || e2e_fail "the session was not recorded"
IFS=$'\t' read -r start end _ _ _ _ _ on_battery <<<"$(tail -n 1 logs/gameSessions.tsv)"
if [ -z "$on_battery" ] || [ "$on_battery" -gt $((end - start)) ]; then
    e2e_fail "the record's seconds on battery read \"$on_battery\": $(tail -n 1 logs/gameSessions.tsv)"
fi

e2e_close_window "$window"
e2e_wait_exit "$app" 10 || e2e_fail "still running after the window was closed"
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after closing the window: $(cat err.txt)"
[ "$(calls | wc -l)" = 4 ] || e2e_fail "the service was called more than the session needed: $(calls)"
echo "game power: passed"
