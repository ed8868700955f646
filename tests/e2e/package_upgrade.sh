#!/usr/bin/env bash
# A new version of the Debian package reaches a user who started an older one: the
# package unpacked into a temp root and started once with a temp HOME; then the
# installed en.json, system process list, language and whitelist changed as a new
# version's would. The next start shows the new caption and protects the new name, and
# the user's whitelist and language stay. An en.json the user edited is kept, said once
# on the notice line and on standard error. Runs in a private pid namespace: Optimize
# sees only this test's processes.
#   QUORVANE_PACKAGE_DEB  a package scripts/package-linux.sh built (else it is built here)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=package_lib.sh
source "$(dirname "$0")/package_lib.sh"

if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    e2e_require_root "Optimize closes programs; it may only see this test's own"
fi
command -v tesseract >/dev/null || e2e_skip "tesseract is missing"
e2e_enter_pid_namespace

deb=$(e2e_package_deb)

E2E_WORK=$(mktemp -d /tmp/quorvane-e2e-upgrade.XXXXXX)
cd "$E2E_WORK"
mkdir -p root home run
chmod 700 run
dpkg-deb -x "$deb" root
defaults=$E2E_WORK/root/usr/share/quorvane
tree=$E2E_WORK/home/.local/share/quorvane
e2e_xvfb

# Reads area $1 of the window until it holds the plain text $2 (at most 60 screenshots).
window_shows() {
    local read
    for _ in $(seq 1 60); do
        e2e_screenshot "$WINDOW" shot.png
        read=$(e2e_read_text shot.png "$1")
        case "$read" in *"$2"*) return 0 ;; esac
    done
    echo "it reads \"$read\""
    return 1
}
# The notice line shows for a few seconds only, so the screenshot that first shows it is
# kept and read afterwards: screenshots the window into $1 until its notice line differs
# from that of screenshot $2.
catch_notice() {
    for _ in $(seq 1 100); do
        e2e_screenshot "$WINDOW" "$1"
        e2e_count_is "$(e2e_differing_pixels "$2" "$1" 10 notice_line)" more 2000 && return 0
    done
    return 1
}

e2e_start_installed home
e2e_stop_installed
[ -s "$tree/installed.json" ] || e2e_fail "the first start left no stamp of what it installed"

# The user's choices, and the new version's files. The test's own shell and tools are
# whitelisted, so Optimize may close only the busy programs.
printf '%s' '{"MyGame.exe":"true","bash":"true","sleep":"true","xdotool":"true","xdpyinfo":"true","import":"true","convert":"true","tesseract":"true","cat":"true","grep":"true","seq":"true"}' \
    >"$tree/src/Configurations/whitelist.json"
cp "$tree/src/Configurations/whitelist.json" users-whitelist.json
sed -i 's/"optimize": "[^"]*"/"optimize": "Turbo Zebra"/' "$defaults/src/Translations/en.json"
grep -q '"Turbo Zebra"' "$defaults/src/Translations/en.json" || e2e_fail "the new en.json lacks its caption"
printf '\nbusyguarded\n' >>"$defaults/src/Optmizer/SystemProcessList.txt"
printf pt >"$defaults/src/Translations/language.txt"
printf '{"NewDefault.exe":"true"}' >"$defaults/src/Configurations/whitelist.json"
# Starts a busy copy of `yes` named $1; sets BUSY to its pid.
start_busy() {
    cp "$(command -v yes)" "$E2E_WORK/$1"
    "$E2E_WORK/$1" >/dev/null 2>&1 </dev/null &
    BUSY=$!
    E2E_PIDS+=("$BUSY")
}
start_busy busyguarded
guarded=$BUSY
start_busy busyfree
free=$BUSY

e2e_start_installed home
for file in src/Translations/en.json src/Optmizer/SystemProcessList.txt; do
    cmp -s "$defaults/$file" "$tree/$file" || e2e_fail "the user's tree still has the old $file"
done
e2e_expect_same "the user's language" en "$(cat "$tree/src/Translations/language.txt")"
cmp -s users-whitelist.json "$tree/src/Configurations/whitelist.json" || e2e_fail "the user's whitelist was replaced"
window_shows optimize turbozebra || e2e_fail "the optimize button does not show the new caption"
cp shot.png without-notice.png

feedback=$(e2e_optimize_confirmed "$STARTED" "$WINDOW") || e2e_fail "Optimize did not run"
e2e_wait_until 5 e2e_ended "$free" || e2e_fail "Optimize did not close busyfree"
e2e_alive "$guarded" || e2e_fail "Optimize closed busyguarded, which the new system process list names"
e2e_press_return_in "$feedback"
e2e_wait_dialog_gone "$feedback" "$STARTED" || e2e_fail "the information dialog stayed open"
e2e_stop_installed

# The user edits en.json; a newer version changes it again.
sed -i 's/"reopen": "[^"]*"/"reopen": "My Own Reopen"/' "$tree/src/Translations/en.json"
cp "$tree/src/Translations/en.json" users-en.json
sed -i 's/Turbo Zebra/Turbo Walrus/' "$defaults/src/Translations/en.json"
e2e_start_installed home
cmp -s users-en.json "$tree/src/Translations/en.json" || e2e_fail "the user's edited en.json was replaced"
expected=$(e2e_plain "$(sed -n 's/^ *"notice data tree kept": "\([^"]*\)".*/\1/p' users-en.json)")
[ -n "$expected" ] || e2e_fail "en.json has no text for the notice"
catch_notice with-notice.png without-notice.png || e2e_fail "no notice at the start that kept en.json"
read=$(e2e_read_text with-notice.png notice_line)
case "$read" in
    *"$expected"*) ;;
    *) e2e_fail "the notice reads \"$read\", not \"$expected\"" ;;
esac
e2e_stop_installed
kept_lines() { grep -c "^Kept $tree/src/Translations/en.json: " err.txt || true; }
e2e_expect_same "how often standard error says en.json was kept: $(cat err.txt)" 1 "$(kept_lines)"
e2e_start_installed home
e2e_stop_installed
e2e_expect_same "a later start said again that en.json was kept" 1 "$(kept_lines)"
echo "package upgrade: passed"
