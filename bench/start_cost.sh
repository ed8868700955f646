#!/usr/bin/env bash
# What a start costs beside the least a Qt window costs. Quorvane and minimal_window (the
# bench's own program: one fixed 1200 x 700 dark window) start in turns under one private
# Xvfb with a private session bus, each timed by start_timer (an X client watching the
# root window) from its start to the map of its window, and read two seconds later:
# anonymous memory (smaps_rollup), RSS and threads. Quorvane runs in a temp copy of the
# data tree on a fake two-battery tree bind-mounted over /sys/class/power_supply, all in
# a private pid and mount namespace (root).
#   bench/start_cost.sh [quorvane binary (build/quorvane)] [rounds (15)] [quiet|busy|inspect]
# busy: one spinning process per core (the bench's own) for the whole run.
# inspect: no timing; one Quorvane (or the program named, e.g. the floor's
# build-release/minimal_window) is started the same way (through the command in
# QUORVANE_INSPECT_WRAPPER when set, e.g. "heaptrack -o /tmp/q/heap"), and two seconds
# after its map its smaps and status are copied into folder QUORVANE_INSPECT_DIR (made
# when missing) before it is ended with SIGKILL, so a wrapper records what was live then;
# QUORVANE_INSPECT_SECONDS (2) sets how long after the map.
# Prints each program's medians and Quorvane's ratios to the floor; exit 1 when the map
# or the anonymous memory is over 1.5 times the floor's.
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-$SOURCE/build/quorvane}
ROUNDS=${2:-15}
LOAD=${3:-quiet}
BIN=$(cd "$(dirname "$BIN")" && pwd)/$(basename "$BIN")
[ -x "$BIN" ] || { echo "no binary at $BIN (build the Release tree first)" >&2; exit 2; }
BUILD=$(dirname "$BIN")
for tool in minimal_window start_timer; do
    [ -x "$BUILD/$tool" ] || { echo "no $tool beside $BIN (configure with -DQUORVANE_BENCH=ON)" >&2; exit 2; }
done
TARGET=1.5
SETTLE_SECONDS=2

set -- "$BIN" "$SOURCE" "$BUILD"
# shellcheck source=../tests/e2e/lib.sh
source "$SOURCE/tests/e2e/lib.sh"
e2e_require_fake_supplies
if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    export QUORVANE_START_COST_ARGS="$ROUNDS $LOAD"
    if [ "$LOAD" = inspect ]; then
        [ -n "${QUORVANE_INSPECT_DIR:-}" ] || { echo "inspect needs QUORVANE_INSPECT_DIR" >&2; exit 2; }
        mkdir -p "$QUORVANE_INSPECT_DIR"
        QUORVANE_INSPECT_DIR=$(cd "$QUORVANE_INSPECT_DIR" && pwd)
        export QUORVANE_INSPECT_DIR
    fi
fi
e2e_enter_pid_namespace
read -r ROUNDS LOAD <<<"$QUORVANE_START_COST_ARGS"

# shellcheck source=start_lib.sh
source "$SOURCE/bench/start_lib.sh"
start_bench_setup "$LOAD"

# One Quorvane kept for a look inside: see the usage above.
inspect() {
    local wrapper window pid
    read -r -a wrapper <<<"${QUORVANE_INSPECT_WRAPPER:-}"
    "${wrapper[@]}" "$BIN" >"$QUORVANE_INSPECT_DIR/out.txt" 2>"$QUORVANE_INSPECT_DIR/err.txt" &
    E2E_PIDS+=("$!")
    # The program's is the only window this X server shows.
    e2e_wait_until 120 xdotool search --onlyvisible --name . >/dev/null 2>&1 ||
        e2e_fail "no window: $(tail -n 5 "$QUORVANE_INSPECT_DIR/err.txt")"
    window=$(xdotool search --onlyvisible --name . | head -n 1)
    pid=$(xdotool getwindowpid "$window")
    sleep "${QUORVANE_INSPECT_SECONDS:-$SETTLE_SECONDS}"
    cp "/proc/$pid/smaps" "/proc/$pid/smaps_rollup" "/proc/$pid/status" "$QUORVANE_INSPECT_DIR/"
    kill -KILL "$pid"
    wait "${E2E_PIDS[-1]}" 2>/dev/null || true
    echo "inspected process $pid: $QUORVANE_INSPECT_DIR"
}
if [ "$LOAD" = inspect ]; then inspect; exit 0; fi

measure() { start_bench_measure "$SETTLE_SECONDS" "$@"; }
: >floor.txt
: >quorvane.txt
for round in $(seq 1 "$ROUNDS"); do
    # Turns change sides each round, so neither always starts on a warmer cache.
    if [ $((round % 2)) = 0 ]; then
        measure floor.txt "$BUILD/minimal_window"
        measure quorvane.txt "$BIN"
    else
        measure quorvane.txt "$BIN"
        measure floor.txt "$BUILD/minimal_window"
    fi
done

median() { start_bench_median "$@"; }
report() {
    printf '%-9s map %7.2f ms   anonymous %6.1f MiB   RSS %6.1f MiB   threads %s   CPU %6.1f ms\n' "$1" \
        "$(median "$2" 1)" "$(awk -v k="$(median "$2" 2)" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="$(median "$2" 3)" 'BEGIN { print k / 1024 }')" "$(median "$2" 4)" "$(median "$2" 5)"
}
echo "start cost, $LOAD, medians of $ROUNDS starts each (settled ${SETTLE_SECONDS} s after the map):"
report floor floor.txt
report quorvane quorvane.txt
map_ratio=$(start_bench_ratio "$(median quorvane.txt 1)" "$(median floor.txt 1)")
anonymous_ratio=$(start_bench_ratio "$(median quorvane.txt 2)" "$(median floor.txt 2)")
echo "ratios to the floor: map ${map_ratio}x, anonymous memory ${anonymous_ratio}x (targets <= ${TARGET}x)"
awk -v m="$map_ratio" -v a="$anonymous_ratio" -v t="$TARGET" 'BEGIN { exit !(m <= t && a <= t) }' ||
    { echo "over target" >&2; exit 1; }
