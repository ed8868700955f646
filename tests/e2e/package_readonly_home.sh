#!/usr/bin/env bash
# The Debian package for a user whose home cannot be written (a read-only bind mount
# in a private mount namespace): no per-user tree can be made, so Quorvane runs in the
# installed defaults, says so on standard error and on the notice line, and runs until
# its window is closed, ending with 0.
#   QUORVANE_PACKAGE_DEB  a package scripts/package-linux.sh built (else it is built here)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=package_lib.sh
source "$(dirname "$0")/package_lib.sh"

if [ "${QUORVANE_E2E_MOUNTS:-}" != 1 ]; then
    e2e_require_root "a read-only bind mount over the home"
    command -v tesseract >/dev/null || e2e_skip "tesseract is missing"
fi
e2e_enter_mount_namespace "$QUORVANE_BIN" "$SOURCE_DIR" "$BUILD_DIR"

deb=$(e2e_package_deb)

E2E_WORK=$(mktemp -d /tmp/quorvane-e2e-rohome.XXXXXX)
cd "$E2E_WORK"
mkdir -p root writable readonly run
chmod 700 run
dpkg-deb -x "$deb" root
defaults=$E2E_WORK/root/usr/share/quorvane
mount --bind readonly readonly
trap 'umount "$E2E_WORK/readonly" 2>/dev/null || true; e2e_cleanup' EXIT
mount -o remount,bind,ro readonly
if mkdir readonly/probe 2>/dev/null; then e2e_fail "the home is writable"; fi
e2e_xvfb

# The window without a notice, to tell the notice line from the picture behind it.
e2e_start_installed writable
e2e_settled_screenshot "$WINDOW" quiet.png 10 lower_band notice_line || e2e_fail "the window never settled"
e2e_stop_installed

e2e_start_installed readonly
shown=
for _ in $(seq 1 100); do
    e2e_screenshot "$WINDOW" notice.png
    if e2e_count_is "$(e2e_differing_pixels quiet.png notice.png 10 notice_line)" more 2000; then shown=yes; break; fi
done
[ -n "$shown" ] || e2e_fail "no notice at a start without a per-user tree"
e2e_expect_same "the working folder" "$defaults" "$(readlink "/proc/$STARTED/cwd")"
grep -q "^Quorvane runs in $defaults and saves nothing: " err.txt || e2e_fail "standard error does not say so: $(cat err.txt)"
expected=$(e2e_plain "$(cd "$defaults" && e2e_english_text "notice data tree read-only")")
[ -n "$expected" ] || e2e_fail "en.json has no text for the notice"
read=$(e2e_read_text notice.png notice_line)
case "$read" in
    *"$expected"*) ;;
    *) e2e_fail "the notice reads \"$read\", not \"$expected\"" ;;
esac
e2e_alive "$STARTED" || e2e_fail "Quorvane ended: $(tail -n 5 err.txt)"
e2e_stop_installed
echo "package with a read-only home: passed"
