#!/usr/bin/env bash
# check_scripts.sh against small git trees of its own: it must find a script by its
# name or its first line, follow the tree's .shellcheckrc into sourced files, fail on a
# finding in any of them, and pass a clean tree.
set -euo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check_scripts.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-shellcheck.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

clean_script=$'#!/usr/bin/env bash\necho "$1"\n'
# An unquoted expansion: shellcheck's SC2086.
faulty_script=$'#!/usr/bin/env bash\necho $1\n'

# A fresh git tree holding the files given as name and text pairs, all tracked.
make_tree() {
    local tree=$1
    shift
    rm -rf "$tree"
    mkdir -p "$tree"
    git -C "$tree" init -q
    while [ $# -gt 0 ]; do
        mkdir -p "$(dirname "$tree/$1")"
        printf '%s' "$2" >"$tree/$1"
        git -C "$tree" add "$1"
        shift 2
    done
}

# Case: name, the finding's file in the tree, files...; the check must fail naming it.
expect_finding() {
    local name=$1 culprit=$2 output
    shift 2
    make_tree "$work/$name" "$@"
    if output=$("$check" "$work/$name" 2>&1); then
        fail "$name: passed with a finding in $culprit"
    elif ! grep -qF "In $culprit line" <<<"$output"; then
        fail "$name: the finding in $culprit was not reported: $output"
    fi
}

expect_finding named-sh tools/build.sh tools/build.sh "$faulty_script"
expect_finding named-bash lib/helpers.bash lib/helpers.bash $'# shellcheck shell=bash\necho $1\n'
expect_finding bash-first-line .ci/run .ci/run "$faulty_script"
expect_finding sh-first-line bin/tool bin/tool $'#!/bin/sh\necho $1\n'
expect_finding sourced-file lib.sh \
    .shellcheckrc $'source-path=SCRIPTDIR\nexternal-sources=true\n' \
    main.sh $'#!/usr/bin/env bash\n# shellcheck source=lib.sh\nsource "$(dirname "$0")/lib.sh"\n' \
    lib.sh $'# shellcheck shell=bash\necho $1\n'

# A clean tree passes, and a faulty file that is not a shell script is no business of it.
make_tree "$work/clean" run.sh "$clean_script" .ci/run "$clean_script" notes.txt $'echo $1\n' \
    data.py $'#!/usr/bin/env python3\nprint(1)\n'
if ! output=$("$check" "$work/clean" 2>&1); then
    fail "a clean tree did not pass: $output"
elif ! grep -qx "checking .ci/run" <<<"$output" || grep -q "checking notes.txt\|checking data.py" <<<"$output"; then
    fail "the clean tree's scripts were not the ones checked: $output"
fi

# An empty selection is no pass.
make_tree "$work/empty" notes.txt "nothing"
"$check" "$work/empty" >/dev/null 2>&1 && fail "a tree without scripts passed"

[ "$failures" = 0 ] || exit 1
echo "shellcheck_planted: passed"
