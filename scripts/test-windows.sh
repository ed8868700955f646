#!/usr/bin/env bash
# Cross-builds the whole program for 64-bit Windows with mingw-w64 and the static Qt of
# scripts/build-qt-windows.sh (quorvane.exe, Overlay.exe and every test that runs on
# Windows), runs the tests through CTest under Wine in a throw-away prefix (the widget
# tests on Qt's windows platform on a private X server; the end-to-end run of the
# program is one of them), packs the zip and the installer, installs, upgrades and
# uninstalls with the installer in a fresh Wine prefix (tests/wine/installer.sh), runs
# the end-to-end run again on the zip, unzipped into a fresh Wine prefix, and once more
# from a read-only folder.
# Exit status: non-zero when any step fails; 0 with a message when the tools are
# missing and we are not root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/packages.bash
source "$root/scripts/lib/packages.bash"
# shellcheck source=lib/windows-build.bash
source "$root/scripts/lib/windows-build.bash"

install_missing_packages "${QUORVANE_WINDOWS_PACKAGES[@]}" || {
    status=$?
    [ "$status" = 1 ] && { echo "Skipping the Windows tests: they need mingw-w64 and Wine."; exit 0; }
    exit "$status"
}

started=$SECONDS
step() { echo "== Windows: $* ($((SECONDS - started)) s)"; }
jobs=$(windows_jobs)
build="${QUORVANE_WINDOWS_BUILD:-$root/build-windows}"

step "configuring $build"
windows_configure "$build" -DQUORVANE_TESTS=ON -DQUORVANE_GUI_TEST_PLATFORM=windows
step "building with $jobs jobs"
cmake --build "$build" -j "$jobs"

# The tests share one private X server and one Wine prefix (the end-to-end helpers'); the
# end-to-end test makes its own.
SOURCE_DIR=$root
BUILD_DIR=$build
source "$root/tests/e2e/lib.sh"
source "$root/tests/wine/lib.sh"
e2e_xvfb
step "starting Wine"
wine_start

status=0
step "running the tests under Wine"
(cd "$build" && ctest --output-on-failure --timeout 300 -j "$jobs") || status=$?

step "packing the zip and the installer"
packages=$(QUORVANE_WINDOWS_BUILD="$build" "$root/scripts/package-windows.sh") || status=$?
zip=$(echo "${packages:-}" | grep '\.zip$' || true)
setup=$(echo "${packages:-}" | grep -- '-setup\.exe$' || true)
if [ -n "$setup" ]; then
    step "installing, upgrading and uninstalling $(basename "$setup")"
    bash "$root/tests/wine/installer.sh" "$build" "$root" "$setup" || status=$?
fi
if [ -n "$zip" ]; then
    step "the end-to-end run on $(basename "$zip")"
    bash "$root/tests/wine/e2e.sh" "$build" "$root" "$zip" || status=$?
    step "$(basename "$zip") in a read-only folder"
    readonly_status=0
    bash "$root/tests/wine/readonly.sh" "$build" "$root" "$zip" || readonly_status=$?
    # 77: skipped (not root), as the end-to-end tests do.
    [ "$readonly_status" = 0 ] || [ "$readonly_status" = 77 ] || status=$readonly_status
    step "a double-click on $(basename "$zip")'s quorvane.exe"
    bash "$root/tests/wine/start.sh" "$build" "$root" "$zip" || status=$?
fi
step "done, status $status"
exit "$status"
