#!/usr/bin/env bash
# What Quorvane costs while it rests on the main screen with a battery present: starts the
# Release binary under a private Xvfb, reading a fake battery bind-mounted over
# /sys/class/power_supply inside its own mount namespace, samples utime + stime from
# /proc/PID/stat over 30 s and VmRSS from /proc/PID/status, and prints CPU % of one core
# and resident MiB. Targets: under 0.5 % and under 60 MiB (exit 1 when missed).
#   bench/resting_cost.sh [quorvane binary, default build/quorvane of scripts/run.sh] [seconds]
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-$SOURCE/build/quorvane}
SECONDS_TO_SAMPLE=${2:-30}
BIN=$(cd "$(dirname "$BIN")" && pwd)/$(basename "$BIN")
[ -x "$BIN" ] || { echo "no binary at $BIN (build the Release tree first)" >&2; exit 2; }

# The end-to-end helpers: temp data tree, private X server, window lookup, cleanup.
set -- "$BIN" "$SOURCE" "$(dirname "$BIN")"
source "$SOURCE/tests/e2e/lib.sh"
e2e_require_root "bind-mounting a fake battery over /sys/class/power_supply"
[ -d /sys/class/power_supply ] || e2e_skip "this system has no /sys/class/power_supply to mount over"

e2e_data_tree
# sysfs lives in memory; a fake tree on a disk file system would make every read dearer.
fake=$(mktemp -d /dev/shm/quorvane-power_supply.XXXXXX)
trap 'rm -rf "$fake"; e2e_cleanup' EXIT
e2e_write_supply "$fake/BAT0" type Battery status Discharging present 1 capacity_level Normal energy_now 31000000 \
    energy_full 50000000 energy_full_design 57000000 power_now 12500000 voltage_now 11900000
e2e_write_supply "$fake/AC" type Mains online 0

e2e_xvfb
e2e_launch unshare --mount bash -c 'mount --bind "$1" /sys/class/power_supply && exec "$2"' _ "$fake" "$BIN"
pid=$E2E_PID
window=$E2E_WINDOW
# Let start-up settle before sampling.
sleep 3

cpu_ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
# The same time in nanoseconds, summed over the threads; stat counts 10 ms ticks only.
cpu_nanoseconds() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
now() { date +%s.%N; }
ticks_per_second=$(getconf CLK_TCK)

start_ticks=$(cpu_ticks)
start_ns=$(cpu_nanoseconds)
start_time=$(now)
sleep "$SECONDS_TO_SAMPLE"
end_ticks=$(cpu_ticks)
end_ns=$(cpu_nanoseconds)
end_time=$(now)
rss_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")

grep -q "Erro" out.txt && e2e_fail "the fake battery gave a read error: $(cat out.txt)"
cpu=$(awk -v t="$((end_ticks - start_ticks))" -v hz="$ticks_per_second" -v s="$start_time" -v e="$end_time" \
    'BEGIN { printf "%.3f", 100 * t / hz / (e - s) }')
precise=$(awk -v a="$start_ns" -v b="$end_ns" -v s="$start_time" -v e="$end_time" \
    'BEGIN { printf "%.3f", 100 * (b - a) / 1e9 / (e - s) }')
rss=$(awk -v k="$rss_kib" 'BEGIN { printf "%.1f", k / 1024 }')
echo "resting on the main screen over ${SECONDS_TO_SAMPLE} s: CPU ${cpu} % of one core, RSS ${rss} MiB"
echo "(CPU from the threads' schedstat, in ns rather than 10 ms ticks: ${precise} %)"
echo "targets: CPU < 0.5 %, RSS < 60 MiB"

if [ -x "$BUILD_DIR/SendWindowDelete" ]; then
    e2e_close_window "$window"
    e2e_wait_exit "$pid" 10 || true
fi
awk -v c="$cpu" -v r="$rss" 'BEGIN { exit !(c < 0.5 && r < 60) }' || { echo "over target" >&2; exit 1; }
