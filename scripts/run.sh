#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and starts Quorvane with
# the repository root as its working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
ensure_packages "${QUORVANE_BUILD_PACKAGES[@]}"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build"
cd "$root"
exec "$root/build/quorvane" "$@"
