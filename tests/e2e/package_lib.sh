# shellcheck shell=bash
# Shared by the scripts that start the Debian package unpacked into $E2E_WORK/root, each
# with a temp HOME below $E2E_WORK and the runtime folder $E2E_WORK/run. Source after lib.sh.
#   e2e_start_installed HOME  starts the installed program from / with HOME $E2E_WORK/HOME
#                             and waits for its window; sets STARTED and WINDOW
#   e2e_stop_installed        closes that window and expects exit status 0
#   e2e_package_deb           prints the package to test: QUORVANE_PACKAGE_DEB, else one
#                             scripts/package-linux.sh builds now

e2e_start_installed() {
    (cd / && exec env -u XDG_DATA_HOME HOME="$E2E_WORK/$1" XDG_RUNTIME_DIR="$E2E_WORK/run" "$E2E_WORK/root/usr/bin/quorvane") \
        >>out.txt 2>>err.txt &
    STARTED=$!
    E2E_PIDS+=("$STARTED")
    # shellcheck disable=SC2034 # WINDOW is the caller's, read by e2e_stop_installed and the scripts
    WINDOW=$(e2e_wait_window Quorvane 30 "$STARTED") || e2e_fail "no window: $(tail -n 5 err.txt)"
}

e2e_stop_installed() {
    e2e_close_window "$WINDOW"
    e2e_wait_exit "$STARTED" 10 || e2e_fail "still running after its window was closed"
    e2e_expect_same "exit status: $(tail -n 5 err.txt)" 0 "$E2E_STATUS"
}

e2e_package_deb() {
    local deb=${QUORVANE_PACKAGE_DEB:-}
    if [ -z "$deb" ]; then
        deb=$("$SOURCE_DIR/scripts/package-linux.sh" | tail -n 1) || e2e_fail "scripts/package-linux.sh failed"
    fi
    [ -f "$deb" ] || e2e_fail "no package at $deb"
    echo "$deb"
}
