#!/usr/bin/env bash
# The executable's icon must be made from the newest DragonIcon.png: every size in
# assets/DragonIcon.ico must look like the PNG scaled to that size.
# Usage: icon_matches_png.sh SOURCE_ROOT. Exit 77 (skipped) without ImageMagick.
set -euo pipefail
root=$1
{ command -v convert >/dev/null && command -v compare >/dev/null; } || { echo "ImageMagick missing"; exit 77; }
png="$root/assets/DragonIcon.png"
ico="$root/assets/DragonIcon.ico"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected_sizes="16 32 48 64 128 256"
sizes=$(identify -format '%w\n' "$ico" | sort -n | tr '\n' ' ' | sed 's/ $//')
if [ "$sizes" != "$expected_sizes" ]; then
    echo "icon sizes are '$sizes', expected '$expected_sizes'"
    exit 1
fi

status=0
index=0
for size in $(identify -format '%w\n' "$ico"); do
    convert "$png" -background none -resize "${size}x${size}" "$work/want.png"
    convert "${ico}[$index]" "$work/got.png"
    # Normalised root-mean-square difference, 0 for equal pictures.
    difference=$(compare -metric RMSE "$work/want.png" "$work/got.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
    if awk -v d="$difference" 'BEGIN { exit !(d > 0.02) }'; then
        echo "the ${size}px icon differs from the PNG (RMSE $difference): regenerate assets/DragonIcon.ico"
        status=1
    fi
    index=$((index + 1))
done
exit "$status"
