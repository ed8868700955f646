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
[ -n "${E2E_TRACE:-}" ] && set -x

is_not_running() { ! e2e_is_running "$1"; }
# Waits (at most $3 s) until a process named $1 runs ($2 = yes) or none does ($2 = no).
wait_running() {
    case $2 in
        yes) e2e_wait_until "$3" e2e_is_running "$1" ;;
        no) e2e_wait_until "$3" is_not_running "$1" ;;
        *) e2e_fail "wait_running: $2 is neither yes nor no" ;;
    esac
}
# The words of /proc/$1/cmdline, one a line.
command_line() { tr '\0' '\n' < "/proc/$1/cmdline"; }
e2e_data_tree
e2e_xvfb

# Programs of this test, started with arguments from their own folder: `drafter` writes
# its arguments and folder to saved.txt when asked to close and ends; `stubborn` ignores
# the ask and only ends by force; `busykeep`, a copy of `yes`, is whitelisted. All keep
# a core busy so the survey lists them.
mkdir progs
cat > progs/drafter <<'SCRIPT'
#!/bin/bash
trap 'printf "%s\n" "$*" "$PWD" > saved.txt; exit 0' TERM
while :; do :; done
SCRIPT
cat > progs/stubborn <<'SCRIPT'
#!/bin/bash
trap '' TERM
while :; do :; done
SCRIPT
chmod +x progs/drafter progs/stubborn
cp "$(command -v yes)" progs/busykeep
programs=$PWD/progs
(cd progs && exec ./drafter one "two words") &
E2E_PIDS+=("$!")
# Not in E2E_PIDS: the cleanup's SIGTERM would not end it. It ends with this pid
# namespace, whose first process this shell is.
(cd progs && exec ./stubborn --stay) &
"$programs/busykeep" >/dev/null 2>&1 </dev/null &
E2E_PIDS+=("$!")
# The test's own shell and tools are whitelisted, so only the programs above are candidates.
printf '%s' '{"busykeep":"true","bash":"true","sleep":"true","xdotool":"true","xdpyinfo":"true","cat":"true","grep":"true","seq":"true","tail":"true","tr":"true","Xvfb":"true","import":"true","tesseract":"true","convert":"true","identify":"true"}' \
    > src/Configurations/whitelist.json
: > logs/closedProcess.txt
for name in drafter stubborn busykeep; do wait_running "$name" yes 10 || e2e_fail "$name did not start"; done
drafter_line=$(command_line "$(e2e_running_named drafter)")

e2e_step "starting Quorvane beside the test programs"
e2e_launch "$QUORVANE_BIN"
app=$E2E_PID
window=$E2E_WINDOW

confirm=$(e2e_tap_optimize "$app" "$window") || e2e_fail "no confirmation dialog after optimize"
# The run would have happened before the dialog came up.
e2e_is_running drafter || e2e_fail "drafter was closed before the dialog was confirmed"
e2e_press_return_in "$confirm"
e2e_wait_dialog_gone "$confirm" "$app" || e2e_fail "the confirmation dialog stayed open"

e2e_step "the run asks each program to close"
# The drafter saves and ends at once; the stubborn holds the run for the whole wait.
wait_running drafter no 5 || e2e_fail "drafter still runs after it was asked to close: $(cat out.txt)"
[ "$(cat progs/saved.txt)" = "one two words
$programs" ] || e2e_fail "drafter did not save what it was given: $(cat progs/saved.txt 2>&1)"
feedback=$(e2e_wait_dialog_titled "$app" "$window" "$(e2e_english_text "dialog complete")" 20) ||
    e2e_fail "no information dialog after the run"
e2e_is_running stubborn || e2e_fail "stubborn was ended without the user's word"
e2e_is_running busykeep || e2e_fail "the whitelisted busykeep was closed"
kill -0 "$app" 2>/dev/null || e2e_fail "Quorvane closed itself: $(cat err.txt)"
[ "$(cat logs/closedProcess.txt)" = "drafter: $(readlink -f "$(command -v bash)")" ] ||
    e2e_fail "the log names what did not end: $(cat logs/closedProcess.txt)"

# The information dialog names the program still open.
if command -v tesseract >/dev/null; then
    for _ in $(seq 1 20); do
        e2e_screenshot "$feedback" feedback.png
        said=$(e2e_read_text feedback.png "$(identify -format '%wx%h+0+0' feedback.png)")
        case "$said" in *stubborn*) break ;; esac
        sleep 0.1
    done
    case "$said" in *stubborn*) ;; *) e2e_fail "the information dialog does not name stubborn: \"$said\"" ;; esac
fi

e2e_step "force close"
# Force close, by its mnemonic, ends the stubborn; the log then lists both.
xdotool windowfocus --sync "$feedback" 2>/dev/null || xdotool windowfocus "$feedback"
xdotool key alt+f
wait_running stubborn no 10 || e2e_fail "Force close did not end stubborn"
bash_path=$(readlink -f "$(command -v bash)")
e2e_wait_until 10 grep -qx "stubborn: $bash_path" logs/closedProcess.txt ||
    e2e_fail "the forced program is not logged: $(cat logs/closedProcess.txt)"
[ "$(sort logs/closedProcess.txt)" = "drafter: $bash_path
stubborn: $bash_path" ] || e2e_fail "log holds: $(cat logs/closedProcess.txt)"
[ -z "$(tail -c 1 logs/closedProcess.txt)" ] && e2e_fail "the log ends with a line feed"

e2e_press_return_in "$feedback"
e2e_wait_dialog_gone "$feedback" "$app" || e2e_fail "the information dialog stayed open"

e2e_step "reopen"
# Reopen: the drafter runs again with the same arguments, in its own folder.
e2e_tap "$window" reopen
wait_running drafter yes 5 || e2e_fail "drafter was not reopened: $(cat out.txt)"
drafter=$(e2e_running_named drafter | head -n 1)
[ "$(command_line "$drafter")" = "$drafter_line" ] ||
    e2e_fail "drafter was reopened as \"$(command_line "$drafter")\", not as \"$drafter_line\""
[ "$(readlink "/proc/$drafter/cwd")" = "$programs" ] ||
    e2e_fail "drafter was reopened in $(readlink "/proc/$drafter/cwd"), not in its own folder"
grep -qx "$bash_path" out.txt || e2e_fail "reopen did not print the path: $(cat out.txt)"
e2e_expect_same "busykeep was started again" 1 "$(e2e_running_named busykeep | wc -l)"

e2e_step "closing the window"
e2e_close_window "$window"
e2e_wait_exit "$app" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "exit status after closing the window: $(cat err.txt)" 0 "$E2E_STATUS"
echo "optimizer: passed"
