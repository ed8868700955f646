# shellcheck shell=bash
# Sourced by scripts/run.sh (and the clean-clone test): the data tree a clone's program
# runs in, build/data-tree, so running never writes the clone's tracked files.
#   quorvane_run_tree ROOT         makes or refreshes ROOT/build/data-tree from ROOT's
#                                  files; prints its path
#   quorvane_run ROOT BINARY ARGS  does that and runs BINARY in the tree
# The user's files (packaging/user-files.txt) are copied only when missing, so choices
# made while running stay; the program's files always follow the clone's.

quorvane_run_tree() {
    local root=$1 tree=$1/build/data-tree file
    mkdir -p "$tree/logs"
    while read -r file; do
        if grep -qxF -- "$file" "$root/packaging/user-files.txt"; then
            [ -e "$tree/$file" ] && continue
        elif cmp -s "$root/$file" "$tree/$file"; then
            continue
        fi
        install -D -m 0644 "$root/$file" "$tree/$file"
    done < <(grep -v -e '^#' -e '^$' "$root/packaging/data-files.txt")
    echo "$tree"
}

quorvane_run() {
    local root=$1 binary=$2 tree
    shift 2
    tree=$(quorvane_run_tree "$root")
    cd "$tree" || return
    exec "$binary" "$@"
}
