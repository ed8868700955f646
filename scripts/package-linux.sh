#!/usr/bin/env bash
# Builds a Release tree in build-package/ and makes dist/quorvane_<version>_amd64.deb
# with CPack, then checks the package with lintian (no errors), desktop-file-validate
# and appstreamcli. Prints the package's path as its last line.
#   QUORVANE_PACKAGE_BUILD  the build folder (default build-package/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/packages.bash
source "$root/scripts/lib/packages.bash"
ensure_packages "${QUORVANE_BUILD_PACKAGES[@]}" "${QUORVANE_PACKAGE_PACKAGES[@]}"

build="${QUORVANE_PACKAGE_BUILD:-$root/build-package}"
dist="$root/dist"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUORVANE_GUI=ON -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF -DQUORVANE_WERROR=ON >/dev/null
cmake --build "$build"

mkdir -p "$dist"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
version=$(project_version)
deb="$dist/quorvane_${version}_amd64.deb"
cp "$build/cpack/quorvane_${version}_amd64.deb" "$deb.partial"
mv "$deb.partial" "$deb"

# Every check looks at what the package really holds.
contents=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-deb.XXXXXX")
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
app_id=io.github.quorvane.Quorvane
desktop-file-validate "$contents/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net --pedantic "$contents/usr/share/metainfo/$app_id.metainfo.xml"
# lintian exits non-zero on errors only (warnings are printed).
lintian --fail-on error "$deb"
echo "$deb"
