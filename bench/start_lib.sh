# shellcheck shell=bash
# Shared by the start benchmarks (start_cost.sh, start_burst.sh), sourced after
# tests/e2e/lib.sh once the script runs in its private pid and mount namespace: a fake
# two-battery tree bind-mounted over /sys/class/power_supply, a private session bus, the
# optional busy load, one timed start and the medians.

# Mounts the fake batteries and starts the bus; with $1 = busy, one spinner per core.
start_bench_setup() {
    e2e_data_tree
    START_BENCH_SUPPLIES=$(mktemp -d /dev/shm/quorvane-power_supply.XXXXXX)
    trap 'rm -rf "$START_BENCH_SUPPLIES"; e2e_cleanup' EXIT
    local battery=(type Battery status Discharging present 1 capacity_level Normal technology Li-ion cycle_count 321
        manufacturer Quorvane-Test model_name QB-1 energy_now 31000000 energy_full 50000000
        energy_full_design 57000000 power_now 12500000 voltage_now 11900000)
    e2e_write_supply "$START_BENCH_SUPPLIES/BAT0" "${battery[@]}"
    e2e_write_supply "$START_BENCH_SUPPLIES/BAT1" "${battery[@]}"
    e2e_write_supply "$START_BENCH_SUPPLIES/AC" type Mains online 0
    # The namespace's mounts are private: the fake tree is seen by this script's programs only.
    mount --bind "$START_BENCH_SUPPLIES" /sys/class/power_supply

    command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is missing"
    mkdir -m 700 runtime
    export XDG_RUNTIME_DIR=$E2E_WORK/runtime
    unset DBUS_SESSION_BUS_ADDRESS
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" >/dev/null 2>&1 &
    E2E_PIDS+=("$!")
    e2e_wait_until 10 test -S "$XDG_RUNTIME_DIR/bus" || e2e_fail "the private session bus did not start"

    if [ "$1" = busy ]; then
        for _ in $(seq 1 "$(nproc)"); do
            bash -c 'while :; do :; done' &
            E2E_PIDS+=("$!")
        done
    fi
    # Quorvane draws its window without X shared memory (main.cpp says why), which puts
    # the window's backing store in its anonymous memory: every program is run that way.
    export QT_XCB_NO_MITSHM=1
}

# One start of program $3... timed into file $2, read $1 seconds after its map: one line
# "map_ms anonymous_kib rss_kib threads cpu_ms".
start_bench_measure() {
    local settle=$1 into=$2
    shift 2
    "$BUILD_DIR/start_timer" "$settle" "$@" >>"$into" 2>>timer-err.txt
}

# The median of column $2 of file $1.
start_bench_median() {
    awk -v c="$2" '{ print $c }' "$1" | sort -n |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# $1 / $2 to two places.
start_bench_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
