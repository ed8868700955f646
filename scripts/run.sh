#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and starts Quorvane with
# the repository root as its working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/packages.bash
source "$root/scripts/lib/packages.bash"
ensure_packages "${QUORVANE_BUILD_PACKAGES[@]}"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build"
# Older builds copied the overlay program into the source tree, where it would be
# preferred to the fresh one in build/.
stale_overlay="$root/src/Contents/Overlay/Overlay.exe"
if [ -f "$stale_overlay" ] && git -C "$root" check-ignore -q "$stale_overlay" 2>/dev/null; then
    echo "Removing $stale_overlay, left by an older build; build/Overlay.exe is used instead."
    rm -f "$stale_overlay"
fi
cd "$root"
exec "$root/build/quorvane" "$@"
