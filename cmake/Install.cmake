# The installed layout (relative to the prefix):
#   bin/quorvane                  link to the program, what the menu starts
#   lib/quorvane/                 quorvane and Overlay.exe
#   share/quorvane/               the default data tree, copied per user at the first start
#   share/applications, share/metainfo, share/icons/hicolor, share/man, share/doc/quorvane
# Start-up recognises the layout by lib/quorvane beside share/quorvane (src/DataTree).
set(QUORVANE_APP_ID io.github.quorvane.Quorvane)
set(packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
set(generated ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS quorvane Overlay RUNTIME DESTINATION lib/quorvane)
file(MAKE_DIRECTORY ${generated})
file(CREATE_LINK ../lib/quorvane/quorvane ${generated}/quorvane SYMBOLIC)
install(FILES ${generated}/quorvane DESTINATION bin)

# The shipped data files, each in its folder of the data tree.
set(data_files_list ${PROJECT_SOURCE_DIR}/packaging/data-files.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${data_files_list})
file(STRINGS ${data_files_list} data_files REGEX "^[^#]")
foreach(data_file IN LISTS data_files)
    get_filename_component(data_folder ${data_file} DIRECTORY)
    install(FILES ${data_file} DESTINATION share/quorvane/${data_folder})
endforeach()

# Desktop entry, AppStream metadata, manual page, licence and changelog.
install(FILES ${packaging}/${QUORVANE_APP_ID}.desktop DESTINATION share/applications)
configure_file(${packaging}/${QUORVANE_APP_ID}.metainfo.xml ${generated}/${QUORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${QUORVANE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${packaging}/copyright DESTINATION share/doc/quorvane)
foreach(page quorvane.1 changelog)
    configure_file(${packaging}/${page} ${generated}/${page} @ONLY)
    add_custom_command(OUTPUT ${generated}/${page}.gz
        COMMAND gzip -n -9 -f -k ${generated}/${page}
        DEPENDS ${generated}/${page} VERBATIM)
    list(APPEND compressed ${generated}/${page}.gz)
endforeach()
add_custom_target(quorvane_docs ALL DEPENDS ${compressed})
install(FILES ${generated}/quorvane.1.gz DESTINATION share/man/man1)
install(FILES ${generated}/changelog.gz DESTINATION share/doc/quorvane)

# Icons: rendered from our own SVG artwork, plus the SVG itself as the scalable one.
set(icon_svg ${PROJECT_SOURCE_DIR}/assets/src/DragonIcon.svg)
install(FILES ${icon_svg} DESTINATION share/icons/hicolor/scalable/apps RENAME ${QUORVANE_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
    foreach(size 48 64 128 256 512)
        set(png ${generated}/icons/${size}/${QUORVANE_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}
            COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --format png --output ${png} ${icon_svg}
            DEPENDS ${icon_svg} VERBATIM)
        list(APPEND icons ${png})
        install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(quorvane_icons ALL DEPENDS ${icons})
else()
    message(STATUS "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
endif()
