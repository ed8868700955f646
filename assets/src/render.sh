#!/usr/bin/env bash
# Re-renders the two committed pictures from their SVG sources and checks them:
#   assets/Dragon.png      750 x 750, 8-bit RGBA, fully transparent over the gauge
#                          opening (radius 110 round (425, 405)) and for x >= 690
#   assets/DragonIcon.png  655 x 655, 8-bit RGBA
#   assets/icons/DragonIcon-SIZE.png  the window icon at the sizes the executable
#                          carries (64 and 256), drawn at that size, 8-bit RGBA
# Needs rsvg-convert (Debian librsvg2-bin) and ImageMagick. The build never runs this:
# the PNGs are committed. Run it after editing an SVG, look at the result, commit both.
#   assets/src/render.sh           render, then check
#   assets/src/render.sh --check   only check the committed PNGs
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
assets=$(dirname "$here")

fail() {
    echo "render.sh: $*" >&2
    exit 1
}

need() {
    command -v "$1" >/dev/null || fail "$1 is missing; install it with: apt-get install -y $2"
}

render() {
    local svg=$1 png=$2 size=$3
    rsvg-convert --width "$size" --height "$size" --format png --output "$png.tmp" "$svg"
    mv "$png.tmp" "$png"
}

# Width, height, bit depth and colour type straight from the PNG header (IHDR).
check_format() {
    local png=$1 size=$2 header
    [ -f "$png" ] || fail "$png does not exist"
    header=$(od -An -tu1 -j16 -N10 "$png" | tr -s ' ' | sed 's/^ //')
    read -r w0 w1 w2 w3 h0 h1 h2 h3 depth colour <<<"$header"
    local width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
    local height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
    if [ "$width" -ne "$size" ] || [ "$height" -ne "$size" ]; then
        fail "$png is ${width}x${height}, expected ${size}x${size}"
    fi
    if [ "$depth" -ne 8 ] || [ "$colour" -ne 6 ]; then
        fail "$png is not 8-bit RGBA (depth $depth, colour type $colour)"
    fi
}

# The largest alpha (0..1) over the pixels whose centre lies within radius 111 of the
# gauge centre (one pixel more than the opening, to stay clear of rounding) or at x >= 690.
check_transparency() {
    local png=$1 worst
    worst=$(convert "$png" -alpha extract \
        -fx '(hypot(i+0.5-425, j+0.5-405) <= 111 || i >= 690) ? u : 0' \
        -format '%[fx:maxima]' info:)
    [ "$worst" = 0 ] || fail "$png is not fully transparent over the gauge opening and the right strip (max alpha $worst)"
}

window_icon_sizes="64 256"
need convert imagemagick
if [ "${1:-}" != --check ]; then
    need rsvg-convert librsvg2-bin
    render "$here/Dragon.svg" "$assets/Dragon.png" 750
    render "$here/DragonIcon.svg" "$assets/DragonIcon.png" 655
    mkdir -p "$assets/icons"
    for size in $window_icon_sizes; do
        render "$here/DragonIcon.svg" "$assets/icons/DragonIcon-$size.png" "$size"
    done
fi

check_format "$assets/Dragon.png" 750
check_transparency "$assets/Dragon.png"
check_format "$assets/DragonIcon.png" 655
for size in $window_icon_sizes; do
    check_format "$assets/icons/DragonIcon-$size.png" "$size"
done
echo "render.sh: Dragon.png, DragonIcon.png and the window icons are fine"
