#!/usr/bin/env bash
# A start on a display with no session bus leaves nothing running behind. In a private
# pid namespace, where every process is this test's own, Quorvane starts with no bus
# address and no bus socket in its runtime folder (libdbus would launch a bus of its own
# for the display, and that bus the accessibility bus), shows its window, takes a tap
# and closes; then no process but this script is left.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_require_root "a private pid namespace"
e2e_enter_pid_namespace
e2e_data_tree

unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
mkdir -m 700 runtime home
export XDG_RUNTIME_DIR=$E2E_WORK/runtime HOME=$E2E_WORK/home

e2e_launch "$QUORVANE_BIN"
e2e_tap "$E2E_WINDOW" informations
e2e_close_window "$E2E_WINDOW"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status $E2E_STATUS: $(cat err.txt)" 0 "$E2E_STATUS"
# Every process of the namespace but this script (pid 1) and the ps that lists them.
ps -e -o pid=,comm= >processes.txt
if grep -v -e '^ *1 ' -e ' ps$' processes.txt >left.txt; then
    e2e_fail "left running after Quorvane ended: $(tr -s ' \n' ' ' <left.txt)"
fi
grep -qx "Quorvane runs without D-Bus (no desktop notifications): no session bus is named" err.txt ||
    e2e_fail "no word on standard error of running without a bus: $(cat err.txt)"
echo "no_bus_left: passed"
