#!/usr/bin/env bash
# What Quorvane costs while it rests on the main screen with a battery present: starts the
# Release binary under a private Xvfb, reading a fake two-battery tree bind-mounted over
# /sys/class/power_supply inside its own mount namespace, and samples over the period:
#   - CPU % of one core for the whole program and for each of its threads, from the
#     threads' own schedstat (ns of CPU time; stat counts only 10 ms ticks), with each
#     thread's wake-ups per second (voluntary context switches) to tell the loops apart;
#   - resident MiB from /proc/PID/status;
#   - then the same CPU figures for the overlay program alone at rest (its own pipe folder
#     in XDG_RUNTIME_DIR, so it meets no other overlay).
# These figures are the program's own accounting, so they hold on a busy machine.
# Targets: Quorvane under 0.3 % and 45 MiB, the overlay under 0.1 % (exit 1 when missed).
#   bench/resting_cost.sh [quorvane binary, default build/quorvane of scripts/run.sh] [seconds] [advanced|games|floor|hidden|hidden-floor]
# With "advanced" it rests on the advanced battery page instead, with 30 days of history
# for its graph. With "games" it rests on the main screen with a game listed that never
# runs, so the game detection polls the process table throughout (every switch off). With "floor" it runs resting_floor (beside the binary) instead, under the
# same X server and battery tree: the same threads and cadence with the gauge's work added
# a piece at a time, each stage sampled for half the seconds, twice.
# With "hidden" it starts with --background on a private session bus whose status-notifier
# watcher (the tests' own, beside the binary) takes its tray icon, so only the icon shows
# and the window rests hidden; "hidden-floor" runs resting_floor with a 1 s loop instead,
# the floor of those reads and wake-ups alone (its "+ read" stage). Targets while hidden:
# at most 1.1 x that floor and 0.02 % of a core.
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-$SOURCE/build/quorvane}
SECONDS_TO_SAMPLE=${2:-60}
SCREEN=${3:-main}
BIN=$(cd "$(dirname "$BIN")" && pwd)/$(basename "$BIN")
[ -x "$BIN" ] || { echo "no binary at $BIN (build the Release tree first)" >&2; exit 2; }
CPU_TARGET=0.3
RSS_TARGET=45
OVERLAY_CPU_TARGET=0.1

# The end-to-end helpers: temp data tree, private X server, window lookup, cleanup.
QUORVANE_BIN=$BIN
SOURCE_DIR=$SOURCE
BUILD_DIR=$(dirname "$BIN")
# shellcheck source=../tests/e2e/lib.sh
source "$SOURCE/tests/e2e/lib.sh"
e2e_require_fake_supplies

e2e_data_tree
# sysfs lives in memory; a fake tree on a disk file system would make every read dearer.
fake=$(mktemp -d /dev/shm/quorvane-power_supply.XXXXXX)
runtime=
trap 'rm -rf "$fake" ${runtime:+"$runtime"}; e2e_cleanup' EXIT
mkdir -p "$fake/BAT0" "$fake/BAT1" "$fake/AC"
battery=(type Battery status Discharging present 1 capacity_level Normal technology Li-ion cycle_count 321
    manufacturer Quorvane-Test model_name QB-1 energy_now 31000000 energy_full 50000000
    energy_full_design 57000000 power_now 12500000 voltage_now 11900000)
e2e_write_supply "$fake/BAT0" "${battery[@]}"
e2e_write_supply "$fake/BAT1" "${battery[@]}"
e2e_write_supply "$fake/AC" type Mains online 0
if [ "$SCREEN" = games ]; then
    printf '%s' '{"quorvane-resting-cost-game":"true"}' >src/Configurations/games.json
fi
if [ "$SCREEN" = advanced ]; then
    awk -v now="$(date +%s)" 'BEGIN {
        for (t = now - 30 * 86400; t < now; t += 60) printf "%d\t%.2f\t-12.50\t4\n", t, 20 + (t / 60) % 80
    }' >logs/batteryHistory0.tsv
fi

e2e_xvfb
if [ "$SCREEN" = floor ] || [ "$SCREEN" = hidden-floor ]; then
    [ -x "$BUILD_DIR/resting_floor" ] || e2e_fail "no resting_floor beside $BIN (configure with -DQUORVANE_BENCH=ON)"
    period=()
    [ "$SCREEN" = hidden-floor ] && period=(1000)
    "${E2E_ON_FAKE_SUPPLIES[@]}" "$fake" "$BUILD_DIR/resting_floor" $((SECONDS_TO_SAMPLE / 2)) "${period[@]}"
    exit
fi
window=
if [ "$SCREEN" = hidden ]; then
    e2e_private_session_bus
    e2e_status_notifier_watcher "$E2E_WORK/items.txt"
    "${E2E_ON_FAKE_SUPPLIES[@]}" "$fake" "$BIN" --background >out.txt 2>err.txt &
    pid=$!
    E2E_PIDS+=("$pid")
    e2e_wait_until 30 test -s items.txt || e2e_fail "no tray icon was registered: $(tail -n 20 err.txt)"
    CPU_TARGET=0.02
else
    e2e_launch_on_fake_supplies "$fake" "$BIN"
    pid=$E2E_PID
    window=$E2E_WINDOW
fi
# Let start-up settle before sampling.
sleep 3
if [ "$SCREEN" = advanced ]; then
    e2e_tap "$window" advanced
    sleep 2
fi

# One line per thread of process $1: tid, CPU ns, voluntary switches, name.
threads() {
    local task
    for task in /proc/"$1"/task/*; do
        printf '%s %s %s %s\n' "${task##*/}" "$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null || echo 0)" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null || echo 0)" \
            "$(tr ' ' '_' <"$task/comm" 2>/dev/null || echo gone)"
    done
}
now() { date +%s.%N; }

# Samples process $1 for $SECONDS_TO_SAMPLE s: prints each thread's share and wake-ups,
# sets CPU to the whole process's share of one core.
sample_process() {
    local pid=$1 before after start_time end_time elapsed split
    before=$(threads "$pid")
    start_time=$(now)
    sleep "$SECONDS_TO_SAMPLE"
    after=$(threads "$pid")
    end_time=$(now)
    elapsed=$(awk -v s="$start_time" -v e="$end_time" 'BEGIN { printf "%.3f", e - s }')
    echo "per thread over ${elapsed} s (main = the GUI thread; wake-ups/s tell the loops apart):"
    split=$(awk -v t="$elapsed" -v main="$pid" '
        NR == FNR { ns[$1] = $2; sw[$1] = $3; next }
        { d = $2 - ns[$1]; total += d
          printf "  %-7s %-16s %7.3f %%  %6.1f wake-ups/s\n", $1, ($1 == main ? "main" : $4), 100 * d / 1e9 / t, ($3 - sw[$1]) / t }
        END { printf "TOTAL %.3f\n", 100 * total / 1e9 / t }' <(echo "$before") <(echo "$after"))
    echo "$split" | grep -v '^TOTAL'
    CPU=$(echo "$split" | awk '/^TOTAL/ { print $2 }')
}

sample_process "$pid"
cpu=$CPU
rss_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
grep -q "Erro" out.txt && e2e_fail "the fake battery gave a read error: $(cat out.txt)"
rss=$(awk -v k="$rss_kib" 'BEGIN { printf "%.1f", k / 1024 }')
echo "resting on the $SCREEN screen over ${SECONDS_TO_SAMPLE} s: CPU ${cpu} % of one core, RSS ${rss} MiB"
echo "targets: CPU < ${CPU_TARGET} %, RSS < ${RSS_TARGET} MiB"

if [ -n "$window" ] && [ -x "$BUILD_DIR/SendWindowDelete" ]; then
    e2e_close_window "$window"
    e2e_wait_exit "$pid" 10 || true
fi

overlay_cpu=n/a
if [ -x "$BUILD_DIR/Overlay.exe" ]; then
    runtime=$(mktemp -d /tmp/quorvane-overlay-runtime.XXXXXX)
    XDG_RUNTIME_DIR=$runtime "$BUILD_DIR/Overlay.exe" >overlay-out.txt 2>&1 &
    overlay_pid=$!
    E2E_PIDS+=("$overlay_pid")
    e2e_wait_window "Quorvane overlay" 15 "$overlay_pid" >/dev/null ||
        e2e_fail "the overlay program showed no window: $(cat overlay-out.txt)"
    # Let its start-up settle before sampling, as for Quorvane.
    sleep 3
    echo
    echo "the overlay program alone:"
    sample_process "$overlay_pid"
    overlay_cpu=$CPU
    echo "the overlay at rest over ${SECONDS_TO_SAMPLE} s: CPU ${overlay_cpu} % of one core (target < ${OVERLAY_CPU_TARGET} %)"
    kill "$overlay_pid" 2>/dev/null || true
    wait "$overlay_pid" 2>/dev/null || true
    rm -rf "$runtime"
fi

awk -v c="$cpu" -v r="$rss" -v ct="$CPU_TARGET" -v rt="$RSS_TARGET" 'BEGIN { exit !(c < ct && r < rt) }' ||
    { echo "over target" >&2; exit 1; }
[ "$overlay_cpu" = n/a ] || awk -v c="$overlay_cpu" -v t="$OVERLAY_CPU_TARGET" 'BEGIN { exit !(c < t) }' ||
    { echo "the overlay is over target" >&2; exit 1; }
