#!/usr/bin/env bash
# Provides the static Qt 6 for the Windows cross build and prints its install prefix
# (the folder holding lib/cmake/Qt6) as the last line of standard output.
#
# A cache folder holds one Qt per key: the Qt source version (the version of the host
# tools of qt6-base-dev, which must match), the cross compiler's version and a hash of
# this script and cmake/mingw-w64.cmake. When the prebuilt archive
# ../shared/toolchains/qt-6.4.2-mingw-w64-static.tar.zst exists and its sha256 is the one
# in scripts/qt-windows-prebuilt.sha256, it is unpacked instead of building.
# Otherwise Qt is built from Debian's qt6-base source package (about 8 minutes on 15
# cores, 24 on 2), installed and archived beside the install.
#
# Usage: build-qt-windows.sh [--from-source] [--configure-only]
#   --from-source     ignore the prebuilt archive
#   --configure-only  fetch the source and configure it, then stop (prints nothing)
# Environment: QUORVANE_QT_CACHE (default <repository>/build-qt-cache), QUORVANE_JOBS
# (default: all cores under CI=true, else CMAKE_BUILD_PARALLEL_LEVEL or 3).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/packages.bash
source "$root/scripts/lib/packages.bash"
# shellcheck source=lib/windows-build.bash
source "$root/scripts/lib/windows-build.bash"

from_source=0 configure_only=0
for argument in "$@"; do
    case $argument in
        --from-source) from_source=1 ;;
        --configure-only) configure_only=1 from_source=1 ;;
        *) echo "unknown argument: $argument" >&2; exit 2 ;;
    esac
done

log() { echo "build-qt-windows: $*" >&2; }

cache="${QUORVANE_QT_CACHE:-$root/build-qt-cache}"
toolchain="$root/cmake/mingw-w64.cmake"
prebuilt="$root/../shared/toolchains/qt-6.4.2-mingw-w64-static.tar.zst"
prebuilt_sha256=$(cut -d' ' -f1 "$root/scripts/qt-windows-prebuilt.sha256")
mkdir -p "$cache"
# One caller at a time fills a cache entry; others wait for it, then use it.
lock_entry() {
    exec 9>"$1.lock"
    flock 9
}

# Unpacks a qt-install/ archive into $2 (atomically: a half-unpacked tree never has
# the final name).
unpack_into() {
    local archive=$1 destination=$2 partial
    partial=$(mktemp -d "$cache/.unpack.XXXXXX")
    tar -C "$partial" -I zstd -xf "$archive"
    [ -f "$partial/qt-install/lib/cmake/Qt6/qt.toolchain.cmake" ] || { rm -rf "$partial"; log "$archive holds no qt-install/"; exit 1; }
    mv "$partial" "$destination"
}

if [ "$from_source" = 0 ] && [ -f "$prebuilt" ]; then
    destination="$cache/prebuilt-${prebuilt_sha256:0:16}"
    lock_entry "$destination"
    if [ ! -d "$destination" ]; then
        ensure_packages zstd
        actual=$(sha256sum "$prebuilt" | cut -d' ' -f1)
        if [ "$actual" = "$prebuilt_sha256" ]; then
            log "unpacking the prebuilt $prebuilt"
            unpack_into "$prebuilt" "$destination"
        else
            log "ignoring $prebuilt: sha256 $actual, expected $prebuilt_sha256"
        fi
    fi
    if [ -d "$destination" ]; then
        echo "$destination/qt-install"
        exit 0
    fi
fi

ensure_packages "${QUORVANE_QT_SOURCE_BUILD_PACKAGES[@]}"
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
recipe_hash=$(cat "$0" "$toolchain" | sha256sum | cut -c1-12)
key="qt-${qt_version}-mingw-${compiler_version}-${recipe_hash}"
key=${key//[^A-Za-z0-9.+-]/_}
destination="$cache/$key"
lock_entry "$destination"
if [ -d "$destination" ]; then
    echo "$destination/qt-install"
    exit 0
fi

jobs=$(windows_jobs)

# apt-get source needs source entries: the same archives as the binary ones.
add_source_entries() {
    apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base' && return 0
    log "adding deb-src entries that mirror the binary ones"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            >/etc/apt/sources.list.d/quorvane-src.sources
    fi
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/quorvane-src.list
    fi
    apt-get -o DPkg::Lock::Timeout=120 update -qq
}

work="$cache/work-$key"
mkdir -p "$work"
cd "$work"
source_dir="qt6-base-${qt_version%-*}"
if [ ! -d "$source_dir" ]; then
    [ "$(id -u)" = 0 ] || { log "fetching Qt's source needs root (apt source entries)"; exit 1; }
    add_source_entries
    log "fetching qt6-base $qt_version"
    apt-get source -qq "qt6-base=$qt_version" >source.log 2>&1 || { cat source.log >&2; exit 1; }
fi

prefix="$work/qt-install"
rm -rf qt-build "$prefix"
log "configuring Qt (log: $work/configure.log)"
# Minimal: Core, Gui, Widgets, Network and the windows platform plugin. Debian's repacked
# source lacks wintab, iaccessible2 and sqlite. opengl must be off through INPUT_opengl
# (the feature alone leaves dynamicgl on), and directwrite3 off with direct2d off.
nice cmake -S "$source_dir" -B qt-build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_testlib=OFF -DFEATURE_printsupport=OFF \
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_freetype=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_pkg_config=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_windeployqt=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_qmake=OFF \
    >configure.log 2>&1 || { tail -n 40 configure.log >&2; exit 1; }
if [ "$configure_only" = 1 ]; then
    log "configured in $work/qt-build"
    exit 0
fi

log "building Qt with $jobs jobs (log: $work/build.log)"
nice cmake --build qt-build --parallel "$jobs" >build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
cmake --install qt-build >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
tar -C "$work" -I "zstd -19 -T0" -cf "$work/qt-install.tar.zst" qt-install

unpack_into "$work/qt-install.tar.zst" "$destination"
cp "$work/qt-install.tar.zst" "$destination/"
rm -rf "$work"
echo "$destination/qt-install"
