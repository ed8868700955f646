#!/usr/bin/env bash
# Builds Quorvane for 64-bit Windows on Linux and packs dist/Quorvane-<version>-windows-x64.zip:
# one top folder holding quorvane.exe (stripped), the data tree with Overlay.exe (stripped)
# at src/Contents/Overlay/Overlay.exe, LICENSE.txt, LICENSE-DejaVu.txt and README.txt.
# Started from that folder, Quorvane finds its data tree in the working directory.
# With QUORVANE_WINDOWS_BUILD=DIR it packs the programs of that cross build instead of
# building build-windows-release/ (scripts/test-windows.sh does so). Prints the zip's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/packages.bash
source "$root/scripts/lib/packages.bash"
# shellcheck source=lib/windows-build.bash
source "$root/scripts/lib/windows-build.bash"
ensure_packages "${QUORVANE_WINDOWS_PACKAGES[@]}"

build=${QUORVANE_WINDOWS_BUILD:-}
if [ -z "$build" ]; then
    build="$root/build-windows-release"
    windows_configure "$build" -DQUORVANE_TESTS=OFF >&2
    cmake --build "$build" -j "$(windows_jobs)" --target quorvane Overlay >&2
fi
for program in quorvane.exe Overlay.exe; do
    [ -f "$build/$program" ] || { echo "$build/$program was not built" >&2; exit 1; }
done

version=$(project_version)
name="Quorvane-$version-windows-x64"
stage=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
top="$stage/$name"

# The data tree as Quorvane reads it, relative to its working directory.
mapfile -t data_files < <(grep -v -e '^#' -e '^$' "$root/packaging/data-files.txt")
for file in "${data_files[@]}"; do
    install -D -m 0644 "$root/$file" "$top/$file"
done
mkdir -p "$top/logs"
strip=x86_64-w64-mingw32-strip
"$strip" --strip-all -o "$top/quorvane.exe" "$build/quorvane.exe"
install -d "$top/src/Contents/Overlay"
"$strip" --strip-all -o "$top/src/Contents/Overlay/Overlay.exe" "$build/Overlay.exe"

licence="$root/LICENSE"
[ -f "$licence" ] || licence=/usr/share/common-licenses/GPL-3
# Windows' own editors expect CRLF line ends in text files.
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
crlf "$licence" "$top/LICENSE.txt"
crlf "$root/assets/fonts/LICENSE-DejaVu.txt" "$top/LICENSE-DejaVu.txt"
sed "s/@VERSION@/$version/" "$root/packaging/windows/README.txt" >"$stage/README.txt"
crlf "$stage/README.txt" "$top/README.txt"

mkdir -p "$root/dist"
zip="$root/dist/$name.zip"
rm -f "$zip.partial"
(cd "$stage" && zip -q -r -X -9 "$zip.partial" "$name")
mv "$zip.partial" "$zip"
echo "$zip"
