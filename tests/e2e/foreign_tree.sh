#!/usr/bin/env bash
# Root started on a data tree another user owns (uid 4242, made with setpriv), in a
# private pid namespace: that user planted links from the battery history files to a
# root-owned 0600 file and to a file not there yet outside the tree. The history is not
# written through them: the file keeps its content and bits, nothing is created beside
# it, and standard error says why, once for each file.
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
e2e_alive "$E2E_PID" || e2e_fail "Quorvane ended: $(cat err.txt)"
e2e_close_window "$E2E_WINDOW"
e2e_wait_exit "$E2E_PID" 10 || e2e_fail "still running after the window was closed"
e2e_expect_same "a refusal was said more than once: $(cat err.txt)" 2 "$(grep -c "not following the symbolic link" err.txt)"
echo "foreign_tree: passed"
