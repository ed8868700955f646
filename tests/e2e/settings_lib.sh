# Helpers of the settings and restart scripts; source after lib.sh.

# The configurations button: content (630, 560), 250 x 50, content offset 4.
open_settings() { e2e_click "$1" $((4 + 630 + 125)) $((4 + 560 + 25)); }

# A screenshot with the pointer outside the window, so no button shows a hover.
still_screenshot() { xdotool mousemove 1390 890; sleep 0.3; e2e_screenshot "$1" "$2"; }

# Four of the main screen's buttons as a user sees them (no animated parts; the first
# row is left out because it shows which button holds the keyboard focus).
button_geometry=520x130+634+484
button_area() { convert "$1" -crop "$button_geometry" +repage "$2"; }

# Screenshots window $1 into $2, the pointer outside it, until its button area looks the
# same twice in a row (the window has been drawn and settled).
settled_screenshot() {
    xdotool mousemove 1390 890
    e2e_settled_screenshot "$1" "$2" 0 "$button_geometry"
}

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
