# Helpers of the settings and restart scripts; source after lib.sh.

# The configurations button: content (630, 560), 250 x 50, content offset 4.
open_settings() { e2e_click "$1" $((4 + 630 + 125)) $((4 + 560 + 25)); }

# A screenshot with the pointer outside the window, so no button shows a hover.
still_screenshot() { xdotool mousemove 1390 890; sleep 0.3; e2e_screenshot "$1" "$2"; }

# Four of the main screen's buttons as a user sees them (no animated parts; the first
# row is left out because it shows which button holds the keyboard focus).
button_area() { convert "$1" -crop 520x130+634+484 +repage "$2"; }

# Rows $3..$4 of column $2 that are not the page background, one per line.
drawn_rows() {
    convert "$1" -crop "1x$(($4 - $3 + 1))+$2+$3" +repage -depth 8 txt:- |
        awk -F'[,: ]+' -v top="$3" '/^[0-9]/ && $0 !~ /#0B1018/ { print $2 + top }'
}
