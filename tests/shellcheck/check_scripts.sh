#!/usr/bin/env bash
# Runs shellcheck over every shell script git tracks in tree $1: files named *.sh or
# *.bash, and files whose first line starts sh, bash or dash (.ci/run among them). The
# tree's .shellcheckrc applies. Lists what it checked; any finding fails.
#   check_scripts.sh TREE
set -euo pipefail
tree=$(cd "$1" && pwd)
command -v shellcheck >/dev/null || { echo "shellcheck is missing (scripts/lib/packages.bash lists it)" >&2; exit 1; }
cd "$tree"
# The checkout may belong to another user than the one running the tests (CI as root).
git_here() { git -c safe.directory="$tree" "$@"; }
git_here rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "$tree is not a git checkout" >&2; exit 1; }

is_shell_script() {
    [ -f "$1" ] || return 1
    case $1 in
        *.sh | *.bash) return 0 ;;
    esac
    head -n 1 "$1" | LC_ALL=C grep -aEq '^#!.*[/ ](ba|da)?sh([[:space:]]|$)'
}

scripts=()
while IFS= read -r -d '' file; do
    if is_shell_script "$file"; then scripts+=("$file"); fi
done < <(git_here ls-files -z)
[ "${#scripts[@]}" -gt 0 ] || { echo "no shell script is tracked in $tree" >&2; exit 1; }

printf 'checking %s\n' "${scripts[@]}"
shellcheck "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts, no finding"
