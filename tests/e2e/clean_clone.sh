#!/usr/bin/env bash
# A clone stays clean: the clone's run path (scripts/lib/run-tree.bash, as scripts/run.sh uses
# it) runs the program in build/data-tree; opening every page, an Optimize that closes a
# program, a language change with its restart, and git status in the clone still shows
# nothing. Runs in a private pid namespace, so Optimize sees only this test's processes.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=settings_lib.sh
source "$(dirname "$0")/settings_lib.sh"

if [ "${QUORVANE_E2E_NAMESPACE:-}" != 1 ]; then
    e2e_require_root "Optimize closes programs; it may only see this test's own"
fi
command -v git >/dev/null || e2e_skip "git is missing"
e2e_enter_pid_namespace

# The clone: the source tree's tracked files, committed in a repository of their own.
E2E_WORK=$(mktemp -d /tmp/quorvane-e2e-clone.XXXXXX)
clone=$E2E_WORK/clone
mkdir "$clone"
(cd "$SOURCE_DIR" && git ls-files -z | while IFS= read -r -d '' file; do
    if [ -e "$file" ]; then printf '%s\0' "$file"; fi
done | tar --null -T - -cf -) | tar -xf - -C "$clone"
git_in_clone() { git -C "$clone" -c user.name=test -c user.email=test@localhost "$@"; }
git_in_clone init -q
git_in_clone add -A
git_in_clone commit -q -m "the clone as committed"
[ -z "$(git_in_clone status --porcelain)" ] || e2e_fail "the fresh clone is not clean: $(git_in_clone status --porcelain)"
cd "$E2E_WORK"
e2e_xvfb

# The tree the run path makes; the test's own shell and tools are whitelisted there, so
# Optimize closes only the busy program.
# shellcheck source=../../scripts/lib/run-tree.bash
source "$clone/scripts/lib/run-tree.bash"
tree=$(quorvane_run_tree "$clone")
e2e_expect_same "the run tree" "$clone/build/data-tree" "$tree"
printf '%s' '{"bash":"true","sleep":"true","xdotool":"true","xdpyinfo":"true","import":"true","convert":"true","compare":"true","cat":"true","grep":"true","seq":"true"}' \
    >"$tree/src/Configurations/whitelist.json"
cp "$(command -v yes)" "$E2E_WORK/busyclone"
"$E2E_WORK/busyclone" >/dev/null 2>&1 </dev/null &
busy=$!
E2E_PIDS+=("$busy")

# shellcheck disable=SC2016 # the inner shell expands its own arguments
e2e_launch bash -c 'source "$1/scripts/lib/run-tree.bash" && quorvane_run "$1" "$2"' _ "$clone" "$QUORVANE_BIN"
app=$E2E_PID
window=$E2E_WINDOW
e2e_expect_same "the working folder" "$tree" "$(readlink "/proc/$app/cwd")"
e2e_still_screenshot "$window" main.png || e2e_fail "the main screen never settled"

# Opens the page of button $1 and goes back: each time until the screen shows it.
lower_buttons_differ() {
    e2e_pointer_away
    e2e_screenshot "$window" shown.png
    e2e_count_is "$(e2e_differing_pixels main.png shown.png 10 lower_buttons)" "$1" "$2"
}
open_and_back() {
    e2e_tap "$window" "$1"
    e2e_wait_until 15 lower_buttons_differ more 2000 || e2e_fail "the page of $1 did not open"
    e2e_tap_back "$window"
    e2e_wait_until 15 lower_buttons_differ fewer 50 || e2e_fail "back from the page of $1 did not show the main screen"
}
for button in advanced configurations informations; do open_and_back "$button"; done

feedback=$(e2e_optimize_confirmed "$app" "$window") || e2e_fail "Optimize did not run"
e2e_wait_until 5 e2e_ended "$busy" || e2e_fail "Optimize did not close busyclone"
grep -q "^busyclone: $E2E_WORK/busyclone\$" "$tree/logs/closedProcess.txt" ||
    e2e_fail "the run tree's log holds: $(cat "$tree/logs/closedProcess.txt" 2>/dev/null)"
e2e_press_return_in "$feedback"
e2e_wait_dialog_gone "$feedback" "$app" || e2e_fail "the information dialog stayed open"
# The notice line then says Optimize is measuring; the language buttons below are found
# by their drawn rows, so it must be gone first.
notice_line_gone() {
    e2e_screenshot "$window" shown.png
    e2e_count_is "$(e2e_differing_pixels main.png shown.png 10 notice_line)" fewer 50
}
e2e_wait_until 20 notice_line_gone || e2e_fail "the notice line stayed after Optimize"

# Spanish, and the restart it offers.
e2e_tap "$window" configurations
es_bottom=$(language_buttons_bottom "$window" settings.png) || e2e_fail "no language buttons on the settings page"
e2e_click "$window" 600 $((es_bottom - 10))
dialog=$(e2e_wait_window "Confirmación" 8) || e2e_fail "no Spanish restart prompt"
xdotool windowfocus --sync "$dialog"
xdotool key --window "$dialog" Return
e2e_wait_exit "$app" 10 || e2e_fail "the old instance is still running after the restart"
restarted_window=$(e2e_wait_window Quorvane 20) || e2e_fail "no window after the restart: $(tail -n 5 err.txt)"
restarted=$(xdotool getwindowpid "$restarted_window")
e2e_expect_same "the restart's working folder" "$tree" "$(readlink "/proc/$restarted/cwd")"
e2e_expect_same "the run tree's language" es "$(cat "$tree/src/Translations/language.txt")"
e2e_close_window "$restarted_window"
e2e_wait_until 10 e2e_ended "$restarted" || e2e_fail "the restarted instance did not end"

dirty=$(git_in_clone status --porcelain --untracked-files=all)
[ -z "$dirty" ] || e2e_fail "git status in the clone after a run: $dirty"
# A second run keeps the choices made in the tree and brings the clone's program files.
printf '{"changed": "by a pull"}' >"$clone/src/Translations/pt.json"
quorvane_run_tree "$clone" >/dev/null
e2e_expect_same "a second run replaced the language choice" es "$(cat "$tree/src/Translations/language.txt")"
cmp -s "$clone/src/Translations/pt.json" "$tree/src/Translations/pt.json" || e2e_fail "a second run kept an old pt.json"
echo "clean clone: passed"
