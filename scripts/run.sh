#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and starts Quorvane in a
# data tree of its own, build/data-tree, made from the clone's files (scripts/lib/run-tree.bash):
# what it writes stays there, and the clone's tracked files stay as committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/packages.bash
source "$root/scripts/lib/packages.bash"
# shellcheck source=lib/run-tree.bash
source "$root/scripts/lib/run-tree.bash"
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
quorvane_run "$root" "$root/build/quorvane" "$@"
