# Helpers of the settings and restart scripts; source after lib.sh.

# The configurations button: content (630, 560), 250 x 50, content offset 4.
open_settings() { e2e_click "$1" $((4 + 630 + 125)) $((4 + 560 + 25)); }

# A screenshot with the pointer outside the window, so no button shows a hover.
still_screenshot() { xdotool mousemove 1390 890; sleep 0.3; e2e_screenshot "$1" "$2"; }

# Four of the main screen's buttons as a user sees them (no animated parts; the first
# row is left out because it shows which button holds the keyboard focus).
button_area() { convert "$1" -crop 520x130+634+484 +repage "$2"; }

# Screenshots window $1 into $2 until its button area looks the same twice in a row
# (the window has been drawn and settled), at most 15 s.
settled_screenshot() {
    local previous=$2.previous.png
    still_screenshot "$1" "$previous"
    button_area "$previous" "$previous.buttons.png"
    for _ in $(seq 1 75); do
        still_screenshot "$1" "$2"
        button_area "$2" "$2.buttons.png"
        [ "$(compare -metric AE "$2.buttons.png" "$previous.buttons.png" null: 2>&1 || true)" = 0 ] && return 0
        cp "$2.buttons.png" "$previous.buttons.png"
    done
    return 1
}

# Rows $3..$4 of column $2 that are not the page background, one per line.
drawn_rows() {
    convert "$1" -crop "1x$(($4 - $3 + 1))+$2+$3" +repage -depth 8 txt:- |
        awk -F'[,: ]+' -v top="$3" '/^[0-9]/ && $0 !~ /#0B1018/ { print $2 + top }'
}
