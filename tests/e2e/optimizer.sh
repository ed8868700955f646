#!/usr/bin/env bash
# Optimize and reopen as a user does. Runs in a private pid namespace with its own
# /proc, so the only processes Quorvane can see, close or start are this test's own.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    e2e_require_root "the optimizer closes programs; it may only see this test's own"
fi
e2e_enter_pid_namespace
[ "$$" = 1 ] || e2e_fail "not the first process of a new pid namespace"
[ -n "${E2E_TRACE:-}" ] && set -x

is_running() { [ -n "$(e2e_running_named "$1")" ]; }
is_not_running() { ! is_running "$1"; }
# Waits (at most $3 s) until a process named $1 runs ($2 = yes) or none does ($2 = no).
wait_running() {
    case $2 in
        yes) e2e_wait_until "$3" is_running "$1" ;;
        no) e2e_wait_until "$3" is_not_running "$1" ;;
        *) e2e_fail "wait_running: $2 is neither yes nor no" ;;
    esac
}
e2e_data_tree
e2e_xvfb

# Busy programs of this test: copies of `yes` (output on the null device) under names
# of their own, in a folder of the temp tree.
mkdir bin
for name in busyalpha busybravo busykeep; do
    cp "$(command -v yes)" "bin/$name"
    "$PWD/bin/$name" >/dev/null 2>&1 </dev/null &
    E2E_PIDS+=("$!")
done
# The test's own shell and tools are whitelisted, so only the busy programs are candidates.
printf '%s' '{"busykeep":"true","bash":"true","sleep":"true","xdotool":"true","xdpyinfo":"true","cat":"true","grep":"true","seq":"true"}' \
    > src/Configurations/whitelist.json
: > logs/closedProcess.txt
for name in busyalpha busybravo busykeep; do wait_running "$name" yes 10 || e2e_fail "$name did not start"; done

e2e_launch "$QUORVANE_BIN"
app=$E2E_PID
window=$E2E_WINDOW

confirm=$(e2e_tap_optimize "$app" "$window") || e2e_fail "no confirmation dialog after optimize"
# The run would have happened before the dialog came up.
is_running busyalpha || e2e_fail "busyalpha was closed before the dialog was confirmed"
e2e_press_return_in "$confirm"
e2e_wait_dialog_gone "$confirm" "$app" || e2e_fail "the confirmation dialog stayed open"
feedback=$(e2e_wait_dialog "$app" "$window") || e2e_fail "no information dialog after the run"

wait_running busyalpha no 5 || e2e_fail "busyalpha still runs after optimize"
wait_running busybravo no 5 || e2e_fail "busybravo still runs after optimize"
is_running busykeep || e2e_fail "the whitelisted busykeep was closed"
kill -0 "$app" 2>/dev/null || e2e_fail "Quorvane closed itself: $(cat err.txt)"

expected=$(printf 'busyalpha: %s/bin/busyalpha\nbusybravo: %s/bin/busybravo\n' "$PWD" "$PWD" | sort)
actual=$(sort logs/closedProcess.txt)
[ "$actual" = "$expected" ] || e2e_fail "log holds: $(cat logs/closedProcess.txt)"
[ -z "$(tail -c 1 logs/closedProcess.txt)" ] && e2e_fail "the log ends with a line feed"

# The information dialog names what it closed, and only that.
if command -v tesseract >/dev/null; then
    # Read until the dialog has been painted with both names, or give up after a while.
    for _ in $(seq 1 20); do
        e2e_screenshot "$feedback" feedback.png
        said=$(e2e_read_text feedback.png "$(identify -format '%wx%h+0+0' feedback.png)")
        case "$said" in *busyalpha*busybravo* | *busybravo*busyalpha*) break ;; esac
        sleep 0.1
    done
    for name in busyalpha busybravo; do
        case "$said" in *"$name"*) ;; *) e2e_fail "the information dialog does not name $name: \"$said\"" ;; esac
    done
    case "$said" in *busykeep*) e2e_fail "the information dialog names the whitelisted busykeep" ;; esac
fi

e2e_press_return_in "$feedback"
e2e_wait_dialog_gone "$feedback" "$app" || e2e_fail "the information dialog stayed open"

# Reopen: both closed programs run again, and their paths are printed.
e2e_tap "$window" reopen
wait_running busyalpha yes 5 || e2e_fail "busyalpha was not reopened: $(cat out.txt)"
wait_running busybravo yes 5 || e2e_fail "busybravo was not reopened: $(cat out.txt)"
grep -qx "$PWD/bin/busyalpha" out.txt || e2e_fail "reopen did not print the path: $(cat out.txt)"
[ "$(e2e_running_named busykeep | wc -l)" = 1 ] || e2e_fail "busykeep was started again"

e2e_close_window "$window"
e2e_wait_exit "$app" 10 || e2e_fail "still running after the window was closed"
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS after closing the window: $(cat err.txt)"
echo "optimizer: passed"
