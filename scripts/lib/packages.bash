# shellcheck shell=bash
# shellcheck disable=SC2034  # the package lists are read by the scripts that source this file
# The Debian packages Quorvane's build, tests and run need, and an installer that
# uses apt-get when root and otherwise prints the exact command to run.
# Source this file; then call `ensure_packages NAME...`; `project_version` prints the
# version in the top CMakeLists.txt (with `root` set).

QUORVANE_BUILD_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-private-dev nlohmann-json3-dev libx11-dev
    fonts-dejavu-core
)
QUORVANE_TEST_PACKAGES=(
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool x11-utils imagemagick util-linux procps tesseract-ocr tesseract-ocr-eng dbus-daemon
    libglib2.0-bin desktop-file-utils dbus-x11 python3-dbusmock
    shellcheck
)
QUORVANE_PACKAGE_PACKAGES=(
    dpkg-dev fakeroot file lintian desktop-file-utils appstream librsvg2-bin
)
# The Windows cross build, its tests under Wine, the zip and the installer.
QUORVANE_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix wine wine64 cmake ninja-build
    qt6-base-dev qt6-base-dev-tools nlohmann-json3-dev googletest
    zstd zip unzip xvfb xdotool x11-utils imagemagick util-linux nsis
)
# Building that Qt from Debian's source package.
QUORVANE_QT_SOURCE_BUILD_PACKAGES=(
    dpkg-dev g++-mingw-w64-x86-64-posix cmake ninja-build perl zstd
    qt6-base-dev qt6-base-dev-tools
)

missing_packages() {
    local name
    for name in "$@"; do
        dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" || echo "$name"
    done
}

# Installs the missing ones when root; otherwise prints the command that would and
# returns 1. A failed install returns 2.
install_missing_packages() {
    local missing
    missing=$(missing_packages "$@" | tr '\n' ' ')
    [ -z "${missing// /}" ] && return 0
    if [ "$(id -u)" != 0 ]; then
        echo "Quorvane needs these Debian packages. Install them with:"
        echo "  sudo apt-get install -y --no-install-recommends $missing"
        return 1
    fi
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=120 update -qq || return 2
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout=120 install -y -qq --no-install-recommends $missing || return 2
}

ensure_packages() { install_missing_packages "$@" || exit $?; }

project_version() {
    sed -n 's/^project(Quorvane VERSION \([0-9.]*\).*/\1/p' "${root:?the sourcing script sets root}/CMakeLists.txt"
}
