#!/usr/bin/env bash
# Installs what is missing, builds the test build (sanitizers on, warnings as errors)
# and runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/packages.bash
source "$root/scripts/lib/packages.bash"
ensure_packages "${QUORVANE_BUILD_PACKAGES[@]}" "${QUORVANE_TEST_PACKAGES[@]}" "${QUORVANE_PACKAGE_PACKAGES[@]}"

build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUORVANE_TESTS=ON -DQUORVANE_BENCH=ON -DQUORVANE_SANITIZE=ON -DQUORVANE_WERROR=ON
cmake --build "$build"

status=0
# The Debian package (its own Release build in build-package/), checked by the
# package script and installed by the e2e_package test.
if "$root/scripts/package-linux.sh" | tee "$build/package-linux.log"; then
    QUORVANE_PACKAGE_DEB=$(tail -n 1 "$build/package-linux.log")
    export QUORVANE_PACKAGE_DEB
else
    status=1
fi
(cd "$build" && ctest --output-on-failure --timeout 300 -j "$(nproc)") || status=$?

# The Windows ports, cross-built and run under Wine.
if [ -x "$root/scripts/test-windows.sh" ]; then
    "$root/scripts/test-windows.sh" || status=$?
fi
exit "$status"
