#!/usr/bin/env bash
# Cross-builds the core and platform libraries and their tests for 64-bit Windows with
# mingw-w64 and runs them through CTest under Wine, in a throw-away Wine prefix.
# Exit status: ctest's; 0 with a message when the tools are missing and we are not root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"

cross_packages=(g++-mingw-w64-x86-64-posix wine wine64)
install_missing_packages "${cross_packages[@]}" || {
    status=$?
    [ "$status" = 1 ] && { echo "Skipping the Windows tests: they need mingw-w64 and Wine."; exit 0; }
    exit "$status"
}

build="${QUORVANE_WINDOWS_BUILD:-$root/build-windows}"
# nlohmann-json is header-only, but the host's /usr/include must stay off the cross
# include path: expose a folder that holds only a link to it.
json_include="$build/json-include"
mkdir -p "$json_include"
ln -sfn /usr/include/nlohmann "$json_include/nlohmann"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQUORVANE_GUI=OFF -DQUORVANE_TESTS=ON -DQUORVANE_BENCH=OFF \
    -DQUORVANE_SANITIZE=OFF -DQUORVANE_WERROR=ON \
    -DQUORVANE_JSON_INCLUDE="$json_include"
cmake --build "$build" -j "${QUORVANE_JOBS:-4}"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-wine.XXXXXX")
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
stop_wine() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    rm -rf "$prefix"
}
trap stop_wine EXIT

# Wine's services would inherit CTest's output pipe and hold it open: start the
# server and the prefix detached, every stream on /dev/null, before any test runs.
wineserver -p </dev/null >/dev/null 2>&1
timeout 180 wine wineboot -i </dev/null >/dev/null 2>&1 || true

status=0
(cd "$build" && ctest --output-on-failure --timeout 120 -j "${QUORVANE_JOBS:-4}") || status=$?
exit "$status"
