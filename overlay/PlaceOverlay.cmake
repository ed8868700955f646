# Puts the freshly built overlay beside the data tree, at src/Contents/Overlay/Overlay.exe.
# Copy then rename, so a program starting it never sees a half-written file.
#   cmake -DSOURCE=<built file> -DDESTINATION=<target path> -P PlaceOverlay.cmake
string(RANDOM LENGTH 8 suffix)
set(partial "${DESTINATION}.partial-${suffix}")
file(COPY_FILE "${SOURCE}" "${partial}")
file(RENAME "${partial}" "${DESTINATION}")
