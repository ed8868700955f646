# shellcheck shell=bash
# Helpers of the settings, restart and package scripts; source after lib.sh.
#   language_buttons_bottom WINDOW FILE  the lowest drawn row of the language buttons
#   drawn_rows FILE X TOP BOTTOM         rows of a column that are not the page background

# The lowest drawn row of the language buttons on the settings page of window $1 (Español
# is the lowest), once two screenshots in a row agree on it; $2 takes the screenshot.
language_buttons_bottom() {
    local bottom previous=
    for _ in $(seq 1 75); do
        e2e_screenshot "$1" "$2"
        bottom=$(drawn_rows "$2" 100 400 699 | tail -n 1)
        if [ -n "$bottom" ] && [ "$bottom" = "$previous" ]; then
            echo "$bottom"
            return 0
        fi
        previous=$bottom
        sleep 0.2
    done
    return 1
}

# Rows $3..$4 of column $2 that are not the page background, one per line.
drawn_rows() {
    convert "$1" -crop "1x$(($4 - $3 + 1))+$2+$3" +repage -depth 8 txt:- |
        awk -F'[,: ]+' -v top="$3" '/^[0-9]/ && $0 !~ /#0B1018/ { print $2 + top }'
}
