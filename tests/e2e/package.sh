#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a temp root and started from /
# with a temp HOME, it shows its window, makes the user's data tree from the installed
# defaults, keeps a language change across starts, and a second start while it runs
# leaves one window and exits 0.
#   QUORVANE_PACKAGE_DEB  a package scripts/package-linux.sh built (else it is built here)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=settings_lib.sh
source "$(dirname "$0")/settings_lib.sh"
# shellcheck source=package_lib.sh
source "$(dirname "$0")/package_lib.sh"

deb=$(e2e_package_deb)

E2E_WORK=$(mktemp -d /tmp/quorvane-e2e-deb.XXXXXX)
root=$E2E_WORK/root
home=$E2E_WORK/home
mkdir -p "$root" "$home" "$E2E_WORK/run"
chmod 700 "$E2E_WORK/run"
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/quorvane
defaults=$root/usr/share/quorvane
tree=$home/.local/share/quorvane
e2e_xvfb

# Starts the installed program from / as the user of the temp HOME; sets STARTED.
start_installed() {
    (cd / && exec env -u XDG_DATA_HOME HOME="$home" XDG_RUNTIME_DIR="$E2E_WORK/run" "$program") \
        >>"$E2E_WORK/out.txt" 2>>"$E2E_WORK/err.txt" &
    STARTED=$!
    E2E_PIDS+=("$STARTED")
}
quorvane_windows() { xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | wc -l; }

start_installed
first=$STARTED
window=$(e2e_wait_window Quorvane 30) || e2e_fail "no window: $(tail -n 5 "$E2E_WORK/err.txt")"
e2e_expect_same "the working folder" "$tree" "$(readlink "/proc/$first/cwd")"
e2e_expect_same "exe" "$root/usr/lib/quorvane/quorvane" "$(readlink "/proc/$first/exe")"
(cd "$defaults" && find . -type f) | while read -r file; do
    cmp -s "$defaults/$file" "$tree/$file" || e2e_fail "the user's tree lacks the default $file"
done
[ -d "$tree/logs" ] || e2e_fail "no logs folder in the user's tree"

# A second start brings the running window to the front and ends. Without a window
# manager nothing has focused the window yet.
focused() { xdotool getwindowfocus 2>/dev/null || true; }
[ "$(focused)" != "$window" ] || e2e_fail "the window had the focus before the second start"
start_installed
e2e_wait_exit "$STARTED" 20 || e2e_fail "the second start is still running"
e2e_expect_same "the second start's exit status" 0 "$E2E_STATUS"
e2e_expect_same "windows after the second start" 1 "$(quorvane_windows)"
kill -0 "$first" || e2e_fail "the first instance ended"
has_focus() { [ "$(focused)" = "$1" ]; }
e2e_wait_until 10 has_focus "$window" || e2e_fail "the running window $window was not brought to the front (focus: $(focused))"

# Spanish on the settings page: the restart starts the installed program again.
e2e_still_screenshot "$window" "$E2E_WORK/english.png" || e2e_fail "the English window never settled"
e2e_tap "$window" configurations
es_bottom=$(language_buttons_bottom "$window" "$E2E_WORK/settings.png") ||
    e2e_fail "no language buttons on the settings page"
e2e_click "$window" 600 $((es_bottom - 10))
dialog=$(e2e_wait_window "Confirmación" 8) || e2e_fail "no Spanish restart prompt"
xdotool windowfocus --sync "$dialog"
xdotool key --window "$dialog" Return
e2e_wait_exit "$first" 10 || e2e_fail "the old instance is still running after the restart"
e2e_expect_same "the old instance's exit status" 0 "$E2E_STATUS"
restarted_window=$(e2e_wait_window Quorvane 20) || e2e_fail "no window after the restart: $(tail -n 5 "$E2E_WORK/err.txt")"
restarted=$(xdotool getwindowpid "$restarted_window")
e2e_expect_same "restarted exe" "$root/usr/lib/quorvane/quorvane" "$(readlink "/proc/$restarted/exe")"
e2e_expect_same "language file" es "$(cat "$tree/src/Translations/language.txt")"
e2e_still_screenshot "$restarted_window" "$E2E_WORK/restarted.png" || e2e_fail "the restarted window never settled"
e2e_close_window "$restarted_window"
e2e_wait_until 10 e2e_ended "$restarted" || e2e_fail "the restarted instance did not end when its window was closed"

# A fresh start keeps the user's choice: Spanish, as the restarted window was.
start_installed
fresh=$STARTED
fresh_window=$(e2e_wait_window Quorvane 30) || e2e_fail "no window for the fresh start"
e2e_still_screenshot "$fresh_window" "$E2E_WORK/fresh.png" || e2e_fail "the fresh window never settled"
e2e_close_window "$fresh_window"
e2e_wait_exit "$fresh" 10 || e2e_fail "the fresh start did not end"
e2e_expect_same "the fresh start's exit status" 0 "$E2E_STATUS"
e2e_expect_same "the language choice was overwritten" es "$(cat "$tree/src/Translations/language.txt")"
for shot in english restarted fresh; do e2e_crop "$E2E_WORK/$shot.png" lower_buttons "$E2E_WORK/$shot-buttons.png"; done
same=$(e2e_differing_pixels "$E2E_WORK/fresh-buttons.png" "$E2E_WORK/restarted-buttons.png" 0)
changed=$(e2e_differing_pixels "$E2E_WORK/fresh-buttons.png" "$E2E_WORK/english-buttons.png" 0)
e2e_expect_same "pixels where the fresh start differs from the restarted Spanish window" 0 "$same"
[ "$changed" != 0 ] || e2e_fail "the fresh start still shows the English captions"
echo "package: passed"
