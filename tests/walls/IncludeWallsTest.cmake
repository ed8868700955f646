# The include-wall check on small planted trees: each breach it must catch, once each,
# and a tree that keeps every wall. Run: cmake -DWORK_DIR=<scratch folder> -P IncludeWallsTest.cmake
cmake_minimum_required(VERSION 3.25)
set(check "${CMAKE_CURRENT_LIST_DIR}/IncludeWalls.cmake")

# Files every planted tree has, each including nothing.
set(base_files
    src/Platform/PipeName.hpp src/Shared/OverlayWire.hpp src/Common/LoggedStop.hpp
    src/Translations/TranslationTable.hpp src/Foo/Logic.hpp src/Foo/FooPage.hpp src/Gui/Theme.hpp
    src/Shell/Services.hpp main/MainScreen.hpp overlay/OverlayWindow.hpp)

# plant(NAME EXPECT <text or "">  FILES <path> <include> [<path> <include> ...])
set(failures "")
function(plant name expected)
    set(tree "${WORK_DIR}/${name}")
    file(REMOVE_RECURSE "${tree}")
    foreach(path IN LISTS base_files)
        file(WRITE "${tree}/${path}" "#pragma once\n")
    endforeach()
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs path include)
        file(APPEND "${tree}/${path}" "#include \"${include}\"\n")
    endwhile()
    execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -P "${check}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected STREQUAL "")
        if(NOT status EQUAL 0)
            set(failures ${failures} "${name}: a tree that keeps the walls was refused: ${err}" PARENT_SCOPE)
        endif()
    elseif(status EQUAL 0)
        set(failures ${failures} "${name}: the planted include passed the check" PARENT_SCOPE)
    elseif(NOT err MATCHES "${expected}")
        set(failures ${failures} "${name}: refused, but not for \"${expected}\": ${err}" PARENT_SCOPE)
    endif()
endfunction()

plant(platform_reaches_out "src/Platform/PipeName.hpp: src/Platform includes src/Common/LoggedStop.hpp, outside src/Platform, src/Shared"
    src/Platform/PipeName.hpp Common/LoggedStop.hpp)
plant(shared_reaches_out "src/Shared/OverlayWire.hpp: src/Shared includes src/Platform/PipeName.hpp, outside src/Shared"
    src/Shared/OverlayWire.hpp Platform/PipeName.hpp)
plant(common_includes_a_feature
    "src/Common/LoggedStop.hpp: src/Common includes src/Translations/TranslationTable.hpp, outside src/Common, src/Platform, src/Shared"
    src/Common/LoggedStop.hpp Translations/TranslationTable.hpp)
plant(common_includes_the_shell_state "src/Common includes src/Shell/Services.hpp, outside src/Common, src/Platform, src/Shared"
    src/Common/LoggedStop.hpp Shell/Services.hpp)
plant(gui_toolbox_includes_a_feature
    "src/Gui/Theme.hpp: src/Gui includes src/Foo/Logic.hpp, outside src/Gui, src/Shared, src/Platform, src/Common, src/Translations"
    src/Gui/Theme.hpp Foo/Logic.hpp)
plant(gui_toolbox_includes_the_shell_state "src/Gui includes src/Shell/Services.hpp, outside src/Gui"
    src/Gui/Theme.hpp Shell/Services.hpp)
plant(core_includes_the_shell_state "src/Foo/Logic.hpp: core code includes the gui side's src/Shell/Services.hpp"
    src/Foo/Logic.hpp Shell/Services.hpp)
plant(core_includes_a_page "src/Foo/Logic.hpp: core code includes the gui side's src/Foo/FooPage.hpp"
    src/Foo/Logic.hpp Foo/FooPage.hpp)
plant(core_includes_the_gui_folder "core code includes the gui side's src/Gui/Theme.hpp"
    src/Common/LoggedStop.hpp Gui/Theme.hpp)
plant(gui_includes_the_shell "the gui includes the shell side's main/MainScreen.hpp"
    src/Foo/FooPage.hpp MainScreen.hpp)
plant(core_includes_the_overlay "core code includes the overlay side's overlay/OverlayWindow.hpp"
    src/Foo/Logic.hpp OverlayWindow.hpp)
plant(overlay_includes_core "the overlay program includes src/Common/LoggedStop.hpp, which it does not share"
    overlay/OverlayWindow.hpp Common/LoggedStop.hpp)
plant(unknown_file "\"Foo/Gone.hpp\" names no file of the tree"
    src/Foo/Logic.hpp Foo/Gone.hpp)
plant(circle "include circle: src/Common/LoggedStop.hpp -> src/Foo/Logic.hpp -> src/Common/LoggedStop.hpp"
    src/Foo/Logic.hpp Common/LoggedStop.hpp src/Common/LoggedStop.hpp Foo/Logic.hpp)
plant(walls_kept ""
    src/Foo/Logic.hpp Platform/PipeName.hpp src/Foo/FooPage.hpp Foo/Logic.hpp src/Foo/FooPage.hpp Gui/Theme.hpp
    main/MainScreen.hpp Foo/FooPage.hpp overlay/OverlayWindow.hpp Shared/OverlayWire.hpp
    src/Common/LoggedStop.hpp Platform/PipeName.hpp src/Gui/Theme.hpp Common/LoggedStop.hpp
    src/Gui/Theme.hpp Translations/TranslationTable.hpp src/Shell/Services.hpp Gui/Theme.hpp
    src/Shell/Services.hpp Foo/Logic.hpp src/Foo/FooPage.hpp Shell/Services.hpp main/MainScreen.hpp Shell/Services.hpp
    overlay/OverlayWindow.hpp Translations/TranslationTable.hpp)

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "the include-wall check missed:\n  ${text}")
endif()
message(STATUS "the include-wall check catches every planted breach")
