#!/usr/bin/env bash
# Root started on a data tree another user owns (uid 4242, made with setpriv), in a
# private pid namespace: that user planted links from the battery history files to a
# root-owned 0600 file and to a file not there yet outside the tree. The history is not
# written through them: the file keeps its content and bits, nothing is created beside
# it, and standard error says why, once for each file.
# Nothing that user could have changed runs as root: not their Overlay.exe in the tree
# (a tap on the overlay), nor a program their logs/closedProcess.txt names (a tap on
# Reopen). And their link from whitelist.json to the root-only file, which holds no
# JSON, is not copied into a backup when the settings page opens.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    e2e_require_fake_supplies
    command -v setpriv >/dev/null || e2e_skip "setpriv is missing"
fi
e2e_enter_pid_namespace

other=4242
e2e_data_tree
fake=$(mktemp -d /tmp/quorvane-supplies.XXXXXX)
outside=$(mktemp -d /tmp/quorvane-outside.XXXXXX)
cleanup_outside() { rm -rf "$fake" "$outside"; e2e_cleanup; }
trap cleanup_outside EXIT
for name in BAT0 BAT1; do
    e2e_write_supply "$fake/$name" type Battery status Discharging present 1 capacity_level Normal \
        energy_now 30000000 energy_full 40000000 energy_full_design 50000000 power_now 8000000 voltage_now 10000000
done
printf "root's own\n" >"$outside/secret"
chmod 600 "$outside/secret"

export XDG_RUNTIME_DIR=$E2E_WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
chown -R "$other:$other" "$E2E_WORK"
chown root:root "$XDG_RUNTIME_DIR"
as_other=(setpriv --reuid "$other" --regid "$other" --clear-groups)
"${as_other[@]}" ln -s "$outside/secret" logs/batteryHistory0.tsv
"${as_other[@]}" ln -s "$outside/made-by-root" logs/batteryHistory1.tsv
e2e_expect_same "the planted link is not the other user's" "$other" "$(stat -c %u logs/batteryHistory0.tsv)"
# A program of theirs that leaves a mark when run, named by their log; their overlay does
# the same.
ran=$outside/ran-as-root
"${as_other[@]}" bash -c "printf '#!/bin/sh\\ntouch %s\\n' '$ran' >planted && chmod 755 planted"
"${as_other[@]}" bash -c "printf 'planted: %s\\n' '$E2E_WORK/planted' >logs/closedProcess.txt"
[ -e src/Contents/Overlay/Overlay.exe ] || e2e_fail "no Overlay.exe in the tree (it is built with the program)"
"${as_other[@]}" cp planted src/Contents/Overlay/Overlay.exe
"${as_other[@]}" rm -f src/Configurations/whitelist.json
"${as_other[@]}" ln -s "$outside/secret" src/Configurations/whitelist.json

e2e_xvfb
e2e_launch_on_fake_supplies "$fake" "$QUORVANE_BIN"
refused() { [ "$(grep -c "not following the symbolic link" err.txt)" = 2 ]; }
e2e_wait_until 20 refused || e2e_fail "no refusal for both history files on standard error: $(cat err.txt)"
for file in logs/batteryHistory0.tsv logs/batteryHistory1.tsv; do
    grep -q "write $file: not following" err.txt || e2e_fail "no refusal names $file: $(cat err.txt)"
done
grep -q "Erro no histórico da bateria em logs/batteryHistory0.tsv" out.txt \
    || e2e_fail "no history error line on standard output: $(cat out.txt)"
e2e_expect_same "the root-owned file was written" "root's own" "$(cat "$outside/secret")"
e2e_expect_same "the root-owned file's bits changed" 600 "$(stat -c %a "$outside/secret")"
e2e_expect_same "files made outside the tree" secret "$(ls "$outside")"

said() { grep -qF "$1" err.txt; }
e2e_tap "$E2E_WINDOW" overlay
e2e_wait_until 20 said "Overlay not started: " || e2e_fail "no refusal of their overlay: $(cat err.txt)"
e2e_tap "$E2E_WINDOW" reopen
e2e_wait_until 20 said "not started: logs/closedProcess.txt: another user could have changed it" \
    || e2e_fail "no refusal of their closed-programs log: $(cat err.txt)"
e2e_tap "$E2E_WINDOW" configurations
e2e_wait_until 20 said "write src/Configurations/whitelist.json: not following" \
    || e2e_fail "no refusal of their whitelist link: $(cat err.txt)"
[ ! -e "$ran" ] || e2e_fail "a program of theirs ran as root"
ls src/Configurations/whitelist.json.bak* >/dev/null 2>&1 && e2e_fail "their link's target was copied into a backup"
e2e_expect_same "the root-owned file was written" "root's own" "$(cat "$outside/secret")"

e2e_alive "$E2E_PID" || e2e_fail "Quorvane ended: $(cat err.txt)"
e2e_close_window "$E2E_WINDOW"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
[ -z "$(grep "not following the symbolic link" err.txt | sort | uniq -d)" ] \
    || e2e_fail "a refusal was said more than once: $(cat err.txt)"
[ ! -e "$ran" ] || e2e_fail "a program of theirs ran as root"
echo "foreign_tree: passed"
