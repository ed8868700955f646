#!/usr/bin/env bash
# What a start costs with a game listed beside the same start with none, on a big process
# table: the first look for a running game reads the whole table, once. Quorvane starts in
# turns with and without a listed game (one that never runs) under one private Xvfb and a
# private session bus, each start timed by start_timer and ended 3 s after the map, long
# enough for the first looks; its CPU is the kernel's accounting of the program and all
# its threads. The table is grown to the size asked with sleeping processes of the
# script's own, in a private pid and mount namespace (root) on a fake two-battery tree.
#   bench/start_burst.sh [quorvane binary (build/quorvane)] [rounds (11)] [processes (10000)] [quiet|busy]
# busy: one spinning process per core (the bench's own) for the whole run.
# Prints the medians and their ratio; exit 1 when the start with a game listed costs over
# twice the CPU of the start without.
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-$SOURCE/build/quorvane}
ROUNDS=${2:-11}
TABLE=${3:-10000}
LOAD=${4:-quiet}
BIN=$(cd "$(dirname "$BIN")" && pwd)/$(basename "$BIN")
[ -x "$BIN" ] || { echo "no binary at $BIN (build the Release tree first)" >&2; exit 2; }
[ -x "$(dirname "$BIN")/start_timer" ] || { echo "no start_timer beside $BIN (configure with -DQUORVANE_BENCH=ON)" >&2; exit 2; }
TARGET=2
SETTLE_SECONDS=3

QUORVANE_BIN=$BIN
SOURCE_DIR=$SOURCE
BUILD_DIR=$(dirname "$BIN")
# shellcheck source=../tests/e2e/lib.sh
source "$SOURCE/tests/e2e/lib.sh"
e2e_require_fake_supplies
if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    export QUORVANE_START_BURST_ARGS="$ROUNDS $TABLE $LOAD"
fi
e2e_enter_pid_namespace
read -r ROUNDS TABLE LOAD <<<"$QUORVANE_START_BURST_ARGS"

# shellcheck source=start_lib.sh
source "$SOURCE/bench/start_lib.sh"
start_bench_setup "$LOAD"

# Sleepers up to the size asked; they end with the namespace.
listed() { find /proc -maxdepth 1 -name '[0-9]*' | wc -l; }
for _ in $(seq 1 $((TABLE - $(listed)))); do sleep 1d & done
table=$(listed)

games=src/Configurations/games.json
start_without() { rm -f "$games"; start_bench_measure "$SETTLE_SECONDS" without.txt "$BIN"; }
start_with() {
    printf '%s' '{"quorvane-start-burst-game":"true"}' >"$games"
    start_bench_measure "$SETTLE_SECONDS" with.txt "$BIN"
}
: >without.txt
: >with.txt
for round in $(seq 1 "$ROUNDS"); do
    # Turns change sides each round, so neither always starts on a warmer cache.
    if [ $((round % 2)) = 0 ]; then
        start_without
        start_with
    else
        start_with
        start_without
    fi
done

median() { start_bench_median "$@"; }
echo "start burst, $LOAD, $table processes, medians of $ROUNDS starts each (ended ${SETTLE_SECONDS} s after the map):"
printf 'no game listed   CPU %7.1f ms   map %7.2f ms\n' "$(median without.txt 5)" "$(median without.txt 1)"
printf 'a game listed    CPU %7.1f ms   map %7.2f ms\n' "$(median with.txt 5)" "$(median with.txt 1)"
ratio=$(start_bench_ratio "$(median with.txt 5)" "$(median without.txt 5)")
echo "ratio of CPU with a game listed to without: ${ratio}x (target <= ${TARGET}x)"
awk -v r="$ratio" -v t="$TARGET" 'BEGIN { exit !(r <= t) }' || { echo "over target" >&2; exit 1; }
