# shellcheck shell=bash
# The Windows cross build, shared by test-windows.sh and package-windows.sh. Source it
# after packages.bash with `root` set.
#   windows_jobs                  how many jobs: QUORVANE_JOBS, else all cores under
#                                 CI=true, else CMAKE_BUILD_PARALLEL_LEVEL or 3
#   windows_configure BUILD ARGS  configures BUILD: mingw-w64, the static Qt of
#                                 build-qt-windows.sh, the GUI, Release, -Werror

windows_jobs() {
    if [ -n "${QUORVANE_JOBS:-}" ]; then echo "$QUORVANE_JOBS"
    elif [ "${CI:-}" = true ]; then nproc
    else echo "${CMAKE_BUILD_PARALLEL_LEVEL:-3}"
    fi
}

windows_configure() {
    local build=$1 qt toolchain
    shift
    qt=$("${root:?the sourcing script sets root}/scripts/build-qt-windows.sh" | tail -n 1)
    [ -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ] || { echo "no Qt for Windows at $qt" >&2; return 1; }
    toolchain="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
    # A folder configured with another toolchain (another Qt) starts afresh.
    if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build/CMakeCache.txt" \
        && ! grep -qxF "CMAKE_TOOLCHAIN_FILE:UNINITIALIZED=$toolchain" "$build/CMakeCache.txt"; then
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    fi
    # nlohmann-json is header-only, but the host's /usr/include must stay off the cross
    # include path: expose a folder that holds only a link to it.
    mkdir -p "$build/json-include"
    ln -sfn /usr/include/nlohmann "$build/json-include/nlohmann"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
        -DQUORVANE_GUI=ON -DQUORVANE_BENCH=OFF -DQUORVANE_SANITIZE=OFF -DQUORVANE_WERROR=ON \
        -DQUORVANE_JSON_INCLUDE="$build/json-include" "$@"
}
