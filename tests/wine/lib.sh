# shellcheck shell=bash
# A private Wine for one script: its own prefix and so its own wineserver, which sees
# only the Windows processes started in it. Source after tests/e2e/lib.sh.
#   wine_require_tools TOOL...  fails naming the first TOOL that is not installed
#   wine_start  creates the prefix (WINEPREFIX) and starts its server
#   wine_stop   ends that server and removes the prefix (wine_start arranges it at exit)
#   wine_unzip_package ZIP  unzips the package into a fresh E2E_WORK and enters its one
#               top folder; sets WINE_PACKAGE_TOP
#   wine_tool ARGS...  runs the build folder's WineTool.exe (BUILD_DIR) in the prefix and
#               prints its output without carriage returns
#   wine_log_overlay_records  has Overlay.exe append every record it receives to
#               WINE_OVERLAY_LOG, a file in E2E_WORK (which it sets and exports)
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs.
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is missing"
    done
}

wine_start() {
    WINE_PREFIX_FOLDER=$(mktemp -d /tmp/quorvane-wine.XXXXXX)
    export WINEPREFIX="$WINE_PREFIX_FOLDER"
    trap 'wine_stop; e2e_cleanup' EXIT
    # Wine's services would inherit the caller's output pipes and hold them open: the
    # server and the prefix start detached, every stream on /dev/null.
    wineserver -p </dev/null >/dev/null 2>&1
    # Now and then, on a loaded machine, wineboot fails at once: a second try, with its
    # server started afresh, is Wine's, not the test's.
    if ! timeout 180 wine wineboot -i </dev/null >/dev/null 2>&1; then
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
        wineserver -p </dev/null >/dev/null 2>&1
        timeout 180 wine wineboot -i </dev/null >/dev/null 2>&1 || e2e_fail "wineboot could not set up $WINEPREFIX"
    fi
}

wine_stop() {
    [ -n "${WINE_PREFIX_FOLDER:-}" ] || return 0
    WINEPREFIX="$WINE_PREFIX_FOLDER" wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX="$WINE_PREFIX_FOLDER" wineserver -w >/dev/null 2>&1 || true
    rm -rf "$WINE_PREFIX_FOLDER"
    WINE_PREFIX_FOLDER=
}

wine_unzip_package() {
    local zip=$1
    E2E_WORK=$(mktemp -d /tmp/quorvane-e2e.XXXXXX)
    unzip -q "$zip" -d "$E2E_WORK"
    WINE_PACKAGE_TOP=$(find "$E2E_WORK" -mindepth 1 -maxdepth 1 -type d)
    { [ "$(echo "$WINE_PACKAGE_TOP" | wc -l)" = 1 ] && [ -f "$WINE_PACKAGE_TOP/quorvane.exe" ]; } \
        || e2e_fail "$zip has no single top folder holding quorvane.exe"
    cd "$WINE_PACKAGE_TOP" || e2e_fail "cannot enter $WINE_PACKAGE_TOP"
}

wine_tool() { wine "$BUILD_DIR/WineTool.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }

wine_log_overlay_records() {
    WINE_OVERLAY_LOG="$E2E_WORK/overlay-received.txt"
    QUORVANE_OVERLAY_LOG=$(winepath -w "$WINE_OVERLAY_LOG" 2>/dev/null)
    export QUORVANE_OVERLAY_LOG
}
