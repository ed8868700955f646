#!/usr/bin/env bash
# Builds Quorvane for 64-bit Windows on Linux and packs dist/Quorvane-<version>-windows-x64.zip:
# one top folder holding quorvane.exe (stripped), the data tree with Overlay.exe (stripped)
# at src/Contents/Overlay/Overlay.exe, LICENSE.txt, LICENSE-DejaVu.txt and README.txt.
# Started from that folder, Quorvane finds its data tree in the working directory.
# Beside it, the installer dist/Quorvane-<version>-windows-x64-setup.exe (NSIS,
# packaging/windows/installer.nsi): quorvane.exe and Overlay.exe at the top of the install
# folder, the data tree's defaults in share/quorvane, the licences.
# With QUORVANE_WINDOWS_BUILD=DIR it packs the programs of that cross build instead of
# building build-windows-release/ (scripts/test-windows.sh does so). Prints the zip's path,
# then the installer's.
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

# The installer's tree: the programs at the top, the data tree as defaults in share/quorvane.
installer_stage="$stage/installer"
files="$installer_stage/files"
for file in "${data_files[@]}"; do
    install -D -m 0644 "$root/$file" "$files/share/quorvane/$file"
done
install -m 0644 "$top/quorvane.exe" "$top/src/Contents/Overlay/Overlay.exe" "$top/LICENSE.txt" "$top/LICENSE-DejaVu.txt" "$files/"
install -m 0644 "$root/assets/DragonIcon.ico" "$installer_stage/quorvane.ico"
cp "$top/LICENSE.txt" "$installer_stage/LICENSE.txt"

# NSIS lists of exactly those files: File lines to install them, Delete and RMDir lines
# (deepest folder first) to remove them and nothing else.
windows_path() { printf '%s' "${1//\//\\}"; }
{
    while IFS= read -r folder; do
        relative=${folder#"$files"}
        echo "SetOutPath \"\$INSTDIR$(windows_path "$relative")\""
        find "$folder" -mindepth 1 -maxdepth 1 -type f | LC_ALL=C sort | while IFS= read -r file; do
            echo "File \"$file\""
        done
    done < <(find "$files" -type d | LC_ALL=C sort)
} >"$installer_stage/install-files.nsh"
{
    find "$files" -type f | LC_ALL=C sort | while IFS= read -r file; do
        echo "Delete \"\$INSTDIR$(windows_path "${file#"$files"}")\""
    done
    find "$files" -mindepth 1 -type d | awk '{ print length($0) "\t" $0 }' | LC_ALL=C sort -rn | cut -f2- \
        | while IFS= read -r folder; do
            echo "RMDir \"\$INSTDIR$(windows_path "${folder#"$files"}")\""
        done
} >"$installer_stage/uninstall-files.nsh"

setup="$root/dist/$name-setup.exe"
size_kb=$(du -sk "$files" | cut -f1)
rm -f "$setup.partial"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$installer_stage" -DOUTFILE="$setup.partial" \
    -DSIZE_KB="$size_kb" "$root/packaging/windows/installer.nsi" >&2
mv "$setup.partial" "$setup"
echo "$setup"
