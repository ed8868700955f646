# shellcheck shell=bash
# Shared by the end-to-end scripts (and bench/resting_cost.sh, tests/wine/e2e.sh): a temp
# copy of the data tree, a private Xvfb, waiting for windows and processes, the main
# screen's layout by name, and screenshots. Source it after `set -euo pipefail`. Its
# inputs are the variables QUORVANE_BIN (the quorvane binary), SOURCE_DIR (the source
# tree) and BUILD_DIR (the build folder); a script CTest runs with those three as its
# arguments leaves them unset and they are taken from its $1 $2 $3. It sets E2E_PIDS and
# cleans up at exit.
#
# A failure always says where it happened: e2e_fail names the step, and a command that
# fails outside `|| e2e_fail` ends the script naming its file, line, command and step.
#   e2e_step NAME             starts a named step: printed, and named by any failure in it
#   e2e_expect_same WHAT EXPECTED ACTUAL  fails naming WHAT and showing both sides
#                             (a diff when either has several lines) unless they are equal
#
# Layout: the build folder's e2e-layout.txt, which main/tools/PrintLayout.cpp writes from
# the program's own constants (main/MainScreenLayout.hpp and the headers it names), in
# window coordinates with the content's offset already added. NAME is a button (advanced
# overlay optimize reopen configurations informations), a text of the battery panel
# (charge time health state, charge_caption time_caption health_caption state_caption),
# or an area (window content title lower_buttons lower_band notice_line). An AREA
# argument below takes a NAME or a WxH+X+Y geometry; failures name the missing one.
#   e2e_layout NAME           prints "x y width height"
#   e2e_area AREA             prints the geometry WxH+X+Y
#   e2e_centre NAME           prints its centre "x y"
#   e2e_tap WINDOW NAME       clicks the centre of a named button or area
#   e2e_hover WINDOW NAME     moves the pointer there without a click
#   e2e_tap_back WINDOW       clicks the back button of the page shown
#   e2e_tap_optimize PID WINDOW  taps optimize until the confirmation shows; prints it
# A window drawn smaller or larger than 1200 x 700 (the screen's fit), WIDTH x HEIGHT:
#   e2e_scaled_area NAME WIDTH HEIGHT    the geometry WxH+X+Y where NAME is drawn
#   e2e_tap_scaled WINDOW NAME WIDTH HEIGHT   clicks where NAME's centre is drawn
#   e2e_expect_scaled_captions FILE WIDTH HEIGHT WHAT NAME=KEY...  fails naming WHAT
#                             unless each NAME in screenshot FILE reads KEY's English text
#   e2e_optimize_confirmed PID WINDOW  taps optimize, confirms, prints the information dialog once the run is over
# Processes:
#   e2e_launch CMD...         starts the program, waits for its window (E2E_PID, E2E_WINDOW)
#   e2e_alive PID / e2e_ended PID   running (not a zombie) / ended or a zombie
#   e2e_running_named NAME [PGREP ARGS]  pids of running processes named exactly NAME
#   e2e_is_running NAME / e2e_is_gone NAME  one of them runs / none does
#   e2e_wait_until SECONDS CMD...   runs CMD every 0.1 s until it succeeds
#   e2e_wait_exit PID SECONDS       waits for a child to end (E2E_STATUS)
#   e2e_enter_pid_namespace         re-runs the script where it sees only its own processes
#   e2e_enter_mount_namespace ARGS...  re-runs the script with ARGS in a private mount namespace
#   e2e_enter_process_namespace WHY  needs root and fake batteries (WHY says what for), then
#                             re-runs the script where it sees only its own processes
#   e2e_private_session_bus   starts a session bus of the script's own, in E2E_WORK (or
#                             the current folder), and exports DBUS_SESSION_BUS_ADDRESS
#   e2e_status_notifier_watcher FILE  on that bus, the tests' tray host: it writes the
#                             icons it is told of, and what they say, to FILE
# Pictures (X, Y of e2e_pixel are the content's, as MainScreen.cpp places things):
#   e2e_screenshot WINDOW FILE
#   e2e_still_screenshot WINDOW FILE      the pointer away, the lower buttons settled
#   e2e_settled_screenshot WINDOW FILE FUZZ AREA...
#   e2e_crop FILE AREA OUT
#   e2e_differing_pixels FILE1 FILE2 [FUZZ% (10)] [AREA]  prints how many pixels differ
#   e2e_count_is COUNT more|fewer LIMIT   compares a count such as that one
#   e2e_pixel FILE X Y                    prints "r,g,b"
#   e2e_expect_pixel FILE X Y R,G,B WHAT  fails naming WHAT unless the colour matches
#   e2e_read_text FILE AREA               OCR, made plain (e2e_plain)
#   e2e_wait_panel_read WINDOW FILE       screenshots WINDOW into FILE until the battery
#                                         panel's state reads other than N/A (at most 50 tries)
QUORVANE_BIN=${QUORVANE_BIN:-${1:-}}
SOURCE_DIR=${SOURCE_DIR:-${2:-}}
BUILD_DIR=${BUILD_DIR:-${3:-}}
E2E_PIDS=()
E2E_STEP=
# Tesseract on one thread: on a loaded machine OpenMP's spinning threads make it crawl.
export OMP_THREAD_LIMIT=1

e2e_skip() { echo "SKIPPED: $*"; exit 77; }
# "FAILED", with the step it happened in when a script names its steps.
e2e_failed() {
    if [ -n "$E2E_STEP" ]; then printf "FAILED in step '%s'" "$E2E_STEP"; else printf FAILED; fi
}
e2e_fail() { echo "$(e2e_failed): $*" >&2; exit 1; }

e2e_step() {
    E2E_STEP=$*
    echo "== $E2E_STEP"
}

e2e_expect_same() {
    local what=$1 expected=$2 actual=$3
    [ "$expected" = "$actual" ] && return 0
    {
        echo "$(e2e_failed): $what"
        if [ "$(printf '%s\n' "$expected" | wc -l)" -gt 1 ] || [ "$(printf '%s\n' "$actual" | wc -l)" -gt 1 ]; then
            diff -u --label expected --label actual <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
        else
            echo "  expected: '$expected'"
            echo "  actual:   '$actual'"
        fi
    } >&2
    exit 1
}

# A command that fails where nothing guards it ends the script (set -e); this says where.
# Only the script's own shell speaks: a failure inside $(...) reaches it as the status of
# the line that holds it.
# The line as written names the command better than bash's view of it, which after a
# helper that returned non-zero is that helper's `return`.
e2e_unguarded_failure() {
    local status=$1 command=$2 file=$3 line=$4 text
    [ "$BASH_SUBSHELL" = 0 ] || return 0
    text=$(sed -n "${line}{s/^[[:space:]]*//;p;}" "$file" 2>/dev/null) || text=
    echo "$(e2e_failed): ${file#"$SOURCE_DIR"/}:$line: '${text:-$command}' exited with status $status" >&2
    exit "$status"
}
set -o errtrace
trap 'e2e_unguarded_failure "$?" "$BASH_COMMAND" "${BASH_SOURCE[0]}" "$LINENO"' ERR

e2e_require_root() {
    [ "$(id -u)" = 0 ] || e2e_skip "needs root for unshare ($1)"
    command -v unshare >/dev/null || e2e_skip "unshare is missing"
}

# Field $2 of process $1's stat after its name (1 the state letter, 2 the parent's pid),
# empty once the process is gone.
e2e_stat_field() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f"$2" || true; }
# The state letter of process $1 (Z for a zombie), empty once it is gone.
e2e_process_state() { e2e_stat_field "$1" 1; }

# True while process $1 is still a child of this shell. A child that ended and was reaped
# gives its pid back to the system, which may hand it to another program by now.
e2e_is_our_child() { [ "$(e2e_stat_field "$1" 2)" = "$$" ]; }

# Signals only the listed processes that are still this shell's children. An instance a
# restart started is not among them: it ends with the private X server it draws on.
e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        if e2e_is_our_child "$pid"; then kill "$pid" 2>/dev/null || true; fi
    done
    for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ -n "${E2E_WORK:-}" ]; then rm -rf "$E2E_WORK"; fi
}
trap e2e_cleanup EXIT

# A fresh copy of the data tree the binary reads; sets E2E_WORK and cds into it.
e2e_data_tree() {
    E2E_WORK=$(mktemp -d /tmp/quorvane-e2e.XXXXXX)
    mkdir -p "$E2E_WORK/logs" "$E2E_WORK/src/Contents/Overlay"
    local file
    while read -r file; do
        mkdir -p "$E2E_WORK/$(dirname "$file")"
        cp "$SOURCE_DIR/$file" "$E2E_WORK/$file"
    done < <(grep -v -e '^#' -e '^$' "$SOURCE_DIR/packaging/data-files.txt")
    if [ -x "$BUILD_DIR/Overlay.exe" ]; then
        cp "$BUILD_DIR/Overlay.exe" "$E2E_WORK/src/Contents/Overlay/"
    fi
    cd "$E2E_WORK" || e2e_fail "cannot enter $E2E_WORK"
}

# Writes a fake power_supply folder $1 the way the kernel shows one: a file per
# attribute, and `uevent` naming the supply and listing them all again. The other
# arguments are name value pairs.
e2e_write_supply() {
    local folder=$1; shift
    mkdir -p "$folder"
    echo "POWER_SUPPLY_NAME=${folder##*/}" >"$folder/uevent"
    while [ $# -gt 0 ]; do
        echo "$2" >"$folder/$1"
        echo "POWER_SUPPLY_${1^^}=$2" >>"$folder/uevent"
        shift 2
    done
}

# The session scripts' supplies in folder $1: one battery discharging at 20 W, of 50 Wh
# full (60 design) holding $2 µWh (default 30 Wh), and a Mains supply offline.
e2e_discharging_battery() {
    e2e_write_supply "$1/BAT0" type Battery status Discharging present 1 capacity_level Normal \
        energy_now "${2:-30000000}" energy_full 50000000 energy_full_design 60000000 power_now 20000000 \
        voltage_now 12000000
    e2e_write_supply "$1/AC" type Mains online 0
}

# Skips unless fake power_supply folders can be bind-mounted over the real one.
e2e_require_fake_supplies() {
    e2e_require_root "bind-mounting a fake battery over /sys/class/power_supply"
    [ -d /sys/class/power_supply ] || e2e_skip "this system has no /sys/class/power_supply to mount over"
}

# Fails unless tesseract can read the screen.
e2e_require_ocr() {
    command -v tesseract >/dev/null || e2e_fail "tesseract is missing (scripts/lib/packages.bash lists it)"
}

# The start of a script that reads a fake battery's figures off the screen: it needs the
# fake supplies and tesseract, and a fresh data tree; E2E_FAKE names the fake
# power_supply folder in it, with a Mains supply online when $1 is 1 (else offline).
e2e_start_on_fake_battery() {
    e2e_require_fake_supplies
    e2e_require_ocr
    e2e_data_tree
    E2E_FAKE="$E2E_WORK/power_supply"
    e2e_write_supply "$E2E_FAKE/AC" type Mains online "${1:-0}"
}

# A command prefix: "${E2E_ON_FAKE_SUPPLIES[@]}" FOLDER COMMAND ARGS... runs the command
# in a mount namespace of its own, where FOLDER is bind-mounted over /sys/class/power_supply.
# shellcheck disable=SC2016  # the inner bash expands "$1" and "$@", not this one
E2E_ON_FAKE_SUPPLIES=(unshare --mount bash -c 'mount --bind "$1" /sys/class/power_supply && shift && exec "$@"' _)

# e2e_launch of binary $2 with the fake power_supply folder $1.
e2e_launch_on_fake_supplies() {
    e2e_launch "${E2E_ON_FAKE_SUPPLIES[@]}" "$1" "$2"
}

# Starts a private X server on a display it picks itself (-displayfd), so scripts
# running side by side never race for a number; exports DISPLAY. Its screen is
# E2E_SCREEN (WxHxDEPTH), 1400x900x24 unless set. -noreset: by default
# the server resets whenever its last client leaves (each xdotool or xdpyinfo call), and
# a client connecting during a reset is refused, which a loaded machine makes likely.
e2e_xvfb() {
    if [ -n "${QUORVANE_E2E_DISPLAY:-}" ]; then
        export DISPLAY=$QUORVANE_E2E_DISPLAY
        return 0
    fi
    command -v Xvfb >/dev/null || e2e_fail "Xvfb is missing"
    local number_file
    number_file=$(mktemp /tmp/quorvane-xvfb.XXXXXX)
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1400x900x24}" -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
    E2E_PIDS+=("$!")
    for _ in $(seq 1 100); do
        [ -s "$number_file" ] && break
        sleep 0.1
    done
    [ -s "$number_file" ] || e2e_fail "Xvfb did not start"
    DISPLAY=":$(head -n 1 "$number_file" | tr -d '[:space:]')"
    export DISPLAY
    rm -f "$number_file"
    for _ in $(seq 1 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    e2e_fail "Xvfb $DISPLAY does not answer"
}

# Runs "$@" in the background with its output in out.txt and err.txt and waits (at most
# 30 s) for its window "Quorvane"; sets E2E_PID and E2E_WINDOW. A start that ends
# without a window fails at once, with its exit status.
e2e_enter_process_namespace() {
    if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
        e2e_require_fake_supplies
        e2e_require_root "$1"
    fi
    e2e_enter_pid_namespace
    if [ -n "${E2E_TRACE:-}" ]; then set -x; fi
}

e2e_private_session_bus() {
    command -v dbus-daemon >/dev/null || e2e_fail "dbus-daemon is missing (scripts/lib/packages.bash lists it)"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>bus.txt >/dev/null 2>&1 &
    E2E_PIDS+=("$!")
    e2e_wait_until 10 test -s bus.txt || e2e_fail "the private session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 bus.txt)
    export DBUS_SESSION_BUS_ADDRESS
}

e2e_status_notifier_watcher() {
    [ -x "$BUILD_DIR/StatusNotifierWatcher" ] || e2e_fail "no StatusNotifierWatcher in $BUILD_DIR (configure with -DQUORVANE_TESTS=ON)"
    "$BUILD_DIR/StatusNotifierWatcher" "$1" >watcher.txt 2>&1 &
    E2E_PIDS+=("$!")
    e2e_wait_until 10 grep -q ready watcher.txt || e2e_fail "the watcher did not start: $(cat watcher.txt)"
}

e2e_launch() {
    "$@" >out.txt 2>err.txt &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
    # shellcheck disable=SC2034  # read by the scripts that source this file
    E2E_WINDOW=$(e2e_wait_window Quorvane 30 "$E2E_PID") && return 0
    local status=running
    if ! e2e_alive "$E2E_PID"; then status=0; wait "$E2E_PID" || status=$?; fi
    e2e_fail "no window titled Quorvane (the program: $status): $(tail -n 20 err.txt)"
}

# Whether process $1 is running (not ended, nor a zombie not yet reaped).
e2e_alive() {
    local state
    state=$(e2e_process_state "$1")
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}
e2e_ended() { ! e2e_alive "$1"; }

# The pids of running processes named exactly $1, one per line; the other arguments go
# to pgrep (e.g. -U UID). Inside the test's own pid namespace these are the test's own.
e2e_running_named() {
    local name=$1 pid
    shift
    for pid in $(pgrep -x "$@" -- "$name" || true); do
        if e2e_alive "$pid"; then echo "$pid"; fi
    done
}

e2e_is_running() { [ -n "$(e2e_running_named "$1")" ]; }
e2e_is_gone() { ! e2e_is_running "$1"; }

# Screenshots window $1 into $2 until each area $4... (WxH+X+Y) looks as it did in the
# screenshot before, within fuzz $3 (a percentage; 0 for the same pixels): the window has
# been drawn and settled. Fails after 75 tries.
e2e_settled_screenshot() {
    local window=$1 file=$2 fuzz=$3 area moved
    shift 3
    e2e_screenshot "$window" "$file"
    for _ in $(seq 1 75); do
        sleep 0.2
        e2e_screenshot "$window" "$file.next.png"
        moved=0
        for area in "$@"; do
            [ "$(e2e_differing_pixels "$file" "$file.next.png" "$fuzz" "$area")" = 0 ] || moved=1
        done
        mv "$file.next.png" "$file"
        [ "$moved" = 0 ] && return 0
    done
    return 1
}

# Re-runs the calling script inside `unshare --pid --fork --mount-proc`, where it sees
# only its own processes, and exits with its status. The X server is started out here
# first: Xvfb judges a display's lock by the pid in it, which another pid namespace
# cannot see, so a server started inside could take over a display in use by another
# test running beside it. Inside, the script must be the namespace's first process.
e2e_enter_pid_namespace() {
    if [ "${QUORVANE_E2E_NAMESPACE:-}" = 1 ]; then
        [ "$$" = 1 ] || e2e_fail "not the first process of a new pid namespace"
        return 0
    fi
    unshare --pid --fork --mount-proc true 2>/dev/null || e2e_skip "unshare --pid --fork --mount-proc is not permitted here"
    e2e_xvfb
    export QUORVANE_E2E_NAMESPACE=1 QUORVANE_E2E_DISPLAY=$DISPLAY
    local status=0
    unshare --pid --fork --mount-proc bash "$0" "$QUORVANE_BIN" "$SOURCE_DIR" "$BUILD_DIR" || status=$?
    exit "$status"
}

# Re-runs the calling script with arguments $@ inside `unshare --mount`, where its bind
# mounts stay private, and exits with its status. The X server is started out here first,
# as for e2e_enter_pid_namespace.
e2e_enter_mount_namespace() {
    [ "${QUORVANE_E2E_MOUNTS:-}" = 1 ] && return 0
    unshare --mount true 2>/dev/null || e2e_skip "unshare --mount is not permitted here"
    e2e_xvfb
    export QUORVANE_E2E_MOUNTS=1 QUORVANE_E2E_DISPLAY=$DISPLAY
    local status=0
    unshare --mount bash "$0" "$@" || status=$?
    exit "$status"
}

# Waits for a window titled exactly $1 (at most $2 s, default 15); prints its id. With
# a process $3, gives up as soon as that process has ended.
e2e_wait_window() {
    local title=$1 limit=${2:-15} owner=${3:-} id
    for _ in $(seq 1 $((limit * 10))); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        if [ -n "$owner" ] && ! e2e_alive "$owner"; then return 1; fi
        sleep 0.1
    done
    return 1
}

# Waits until process $1 (a child of this shell) has ended, at most $2 s; sets
# E2E_STATUS to its exit status. Fails when it is still running.
e2e_wait_exit() {
    local pid=$1 limit=${2:-10}
    for _ in $(seq 1 $((limit * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            local status=0
            wait "$pid" || status=$?
            # shellcheck disable=SC2034  # read by the scripts that source this file
            E2E_STATUS=$status
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Runs "$@" every 0.1 s until it succeeds, for at most $1 s; fails when it never did.
e2e_wait_until() {
    local limit=$1
    shift
    for _ in $(seq 1 $((limit * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# A visible window of process $1 titled $3, other than $2; waits at most $4 s (10).
# Optimize shows its progress before the information dialog: the title tells them apart.
e2e_wait_dialog_titled() {
    local id
    for _ in $(seq 1 $((${4:-10} * 10))); do
        for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "$2"); do
            [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$3" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
# The newest visible window of process $1 other than $2; waits at most $3 s (10).
e2e_wait_dialog() {
    local pid=$1 main=$2 limit=${3:-10} id
    for _ in $(seq 1 $((limit * 10))); do
        id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$main" | tail -n 1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}
e2e_wait_dialog_gone() {
    local id=$1
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --pid "$2" 2>/dev/null | grep -qx "$id" || return 0
        sleep 0.1
    done
    return 1
}
# The focused dialog gets the key through XTEST; a window id would be gone by the key release.
e2e_press_return_in() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; xdotool key Return; }

# Taps optimize in window $2 of process $1 and prints the confirmation dialog's id. A
# click before the window takes input is lost, so it is given again until the dialog comes.
e2e_tap_optimize() {
    local dialog
    for _ in $(seq 1 10); do
        e2e_tap "$2" optimize
        dialog=$(e2e_wait_dialog "$1" "$2" 3) && { echo "$dialog"; return 0; }
    done
    return 1
}

# Taps optimize in window $2 of process $1, confirms the run and prints the information
# dialog's id once the run is over; says on standard error which step did not come.
e2e_optimize_confirmed() {
    local confirm
    confirm=$(e2e_tap_optimize "$1" "$2") || { echo "no confirmation dialog after optimize" >&2; return 1; }
    e2e_press_return_in "$confirm"
    e2e_wait_dialog_gone "$confirm" "$1" || { echo "the confirmation dialog stayed open" >&2; return 1; }
    e2e_wait_dialog "$1" "$2" || { echo "no information dialog after the run" >&2; return 1; }
}

# Closes a window the way a window manager does (WM_DELETE_WINDOW).
e2e_close_window() { "$BUILD_DIR/SendWindowDelete" "$1"; }

# Clicks at (x, y) of the window's inner area.
e2e_click() {
    local id=$1 x=$2 y=$3
    xdotool mousemove --window "$id" "$x" "$y" click 1
}

e2e_screenshot() { import -window "$1" "$2"; }

# The pointer to the screen's far corner, outside the window, so no button shows a hover.
e2e_pointer_away() { xdotool mousemove 1390 890; }

# Screenshots window $1 into $2 with the pointer away, once the lower buttons look the
# same twice in a row (the window has been drawn and no hover is left).
e2e_still_screenshot() {
    e2e_pointer_away
    e2e_settled_screenshot "$1" "$2" 0 lower_buttons
}

# Whether count $1 is `more` or `fewer` ($2) than $3.
e2e_count_is() {
    case $2 in
        more) [ "$1" -gt "$3" ] ;;
        fewer) [ "$1" -lt "$3" ] ;;
        *) e2e_fail "e2e_count_is: $2 is neither more nor fewer" ;;
    esac
}

# Crops area $2 (a name or WxH+X+Y) of picture $1 into $3.
e2e_crop() { convert "$1" -crop "$(e2e_area "$2")" +repage "$3"; }

# How many pixels of pictures $1 and $2 differ by more than fuzz $3 % (10), in area $4
# (a name or WxH+X+Y; the whole picture without it).
e2e_differing_pixels() {
    local fuzz=${3:-10} extract=() differ
    if [ -n "${4:-}" ]; then extract=(-extract "$(e2e_area "$4")"); fi
    differ=$(compare -metric AE -fuzz "$fuzz%" "${extract[@]}" "$1" "$2" null: 2>&1 || true)
    echo "${differ%% *}"
}

# The colour "r,g,b" (0..255) of point ($2, $3) of the content in picture $1.
e2e_pixel() {
    local line origin x y
    line=$(e2e_layout content) || exit 1
    read -r -a origin <<<"$line"
    x=$((origin[0] + $2)) y=$((origin[1] + $3))
    convert "$1" -format "%[fx:int(255*p{$x,$y}.r)],%[fx:int(255*p{$x,$y}.g)],%[fx:int(255*p{$x,$y}.b)]" info:
}
# Fails, naming $5, unless point ($2, $3) of the content in picture $1 has colour $4.
e2e_expect_pixel() {
    local got
    got=$(e2e_pixel "$1" "$2" "$3")
    [ "$got" = "$4" ] || e2e_fail "$5 at ($2, $3): got ($got), want ($4)"
}

# The line "x y width height" of button or area $1 in the layout table.
e2e_layout() {
    local table="$BUILD_DIR/e2e-layout.txt" box
    [ -f "$table" ] || e2e_fail "no layout table $table (it is built with the program)"
    box=$(awk -v name="$1" '$1 == name { print $2, $3, $4, $5; found = 1 } END { exit !found }' "$table") ||
        e2e_fail "no \"$1\" in the layout table $table"
    echo "$box"
}
# Geometry WxH+X+Y of area $1: a name of the layout table, or a geometry already.
e2e_area() {
    if [[ $1 =~ ^[0-9]+x[0-9]+\+[0-9]+\+[0-9]+$ ]]; then echo "$1"; return 0; fi
    local line box
    line=$(e2e_layout "$1") || exit 1
    read -r -a box <<<"$line"
    echo "${box[2]}x${box[3]}+${box[0]}+${box[1]}"
}
# The centre "x y" of button (or area) $1.
e2e_centre() {
    local line box
    line=$(e2e_layout "$1") || exit 1
    read -r -a box <<<"$line"
    echo "$((box[0] + box[2] / 2)) $((box[1] + box[3] / 2))"
}
# Clicks the centre of button (or area) $2 of window $1.
e2e_tap() {
    local centre
    centre=$(e2e_centre "$2") || exit 1
    # shellcheck disable=SC2086  # "x y": two arguments
    e2e_click "$1" $centre
}
e2e_scaled_area() {
    local line box width=$2 height=$3
    line=$(e2e_layout "$1") || exit 1
    read -r -a box <<<"$line"
    echo "$((box[2] * width / 1200))x$((box[3] * height / 700))+$((box[0] * width / 1200))+$((box[1] * height / 700))"
}
e2e_tap_scaled() {
    local line box width=$3 height=$4
    line=$(e2e_layout "$2") || exit 1
    read -r -a box <<<"$line"
    e2e_click "$1" $(((box[0] + box[2] / 2) * width / 1200)) $(((box[1] + box[3] / 2) * height / 700))
}
e2e_expect_scaled_captions() {
    local file=$1 width=$2 height=$3 what=$4 pair read_text
    shift 4
    for pair in "$@"; do
        read_text=$(e2e_read_text "$file" "$(e2e_scaled_area "${pair%%=*}" "$width" "$height")")
        [ "$read_text" = "$(e2e_plain "$(e2e_english_text "${pair#*=}")")" ] \
            || e2e_fail "$what: '${pair%%=*}' reads '$read_text' ($(e2e_keep "$file"))"
    done
}
# Clicks the back button of the page shown in window $1: the first widget of every page's
# column (PageBuilder lays it out, so it has no place in the layout table).
e2e_tap_back() { e2e_click "$1" 600 21; }
# Moves the pointer onto the centre of button (or area) $2 of window $1, without a click.
e2e_hover() {
    local centre
    centre=$(e2e_centre "$2") || exit 1
    # shellcheck disable=SC2086  # "x y": two arguments
    xdotool mousemove --window "$1" $centre
}

# Copies files $@ of a failing run into the build folder, which outlives the temp tree,
# and prints where they are, for the failure message.
e2e_keep() {
    local folder
    folder="$BUILD_DIR/e2e-kept/$(basename "$0" .sh)-$$"
    mkdir -p "$folder" && cp "$@" "$folder/" 2>/dev/null
    echo "$folder"
}

# The advanced page's column of lines in screenshot $1, enlarged and as dark text on
# light, read by OCR into lines.txt and printed.
e2e_page_lines() {
    convert "$1" -crop 600x600+4+34 +repage -negate -resize 200% lines.png
    tesseract lines.png lines >/dev/null 2>&1
    cat lines.txt
}

# Waits (at most $3 tries, 20 by default, half a second apart) until the advanced page
# in window $1 reads $2; leaves its picture in page.png and its text in lines.txt.
e2e_wait_page_text() {
    local tries=${3:-20}
    for _ in $(seq 1 "$tries"); do
        e2e_screenshot "$1" page.png
        e2e_page_lines page.png | grep -qF "$2" && return 0
        sleep 0.5
    done
    return 1
}

# The text of translation key $1 in the data tree's English file.
e2e_english_text() { sed -n "s/^ *\"$1\": \"\(.*\)\",\{0,1\}\$/\1/p" src/Translations/en.json; }

# Lower-case letters and digits only, so texts compare whatever OCR makes of blanks.
e2e_plain() { printf '%s' "$1" | tr '[:upper:]' '[:lower:]' | tr -cd 'a-z0-9'; }

# The text in area WxH+X+Y of screenshot $1, read by OCR and made plain.
e2e_read_text() {
    convert "$1" -crop "$(e2e_area "$2")" +repage -colorspace Gray -negate -resize 400% "$1.ocr.png"
    e2e_plain "$(tesseract "$1.ocr.png" - --psm 6 2>/dev/null)"
}

# The panel's state changes from N/A once a battery read succeeded; false if it never did.
e2e_wait_panel_read() {
    local state
    for _ in $(seq 1 50); do
        e2e_screenshot "$1" "$2"
        state=$(e2e_read_text "$2" state)
        [ -n "$state" ] && [ "$state" != na ] && return 0
        sleep 0.2
    done
    return 1
}

