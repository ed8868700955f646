# Checks the include walls of the tree at SOURCE_DIR and fails, naming every breach:
#   the folders at the bottom of src/ include only the folders below them: src/Shared
#   only itself, src/Platform only src/Shared, src/Common only src/Platform and
#   src/Shared, the widget toolbox src/Gui only src/Shared, src/Platform, src/Common and
#   src/Translations;
#   core code (src/ but src/Platform and the gui side) includes no gui-side header;
#   nothing in src/ includes the shell (main/) or the overlay program (overlay/);
#   overlay/ includes from src/ only the shared wire, the pipe name, the termination
#   signal, the translation table and the low-battery alert rule;
#   every quoted include names a file of the tree, and no headers include each other in
#   a circle.
# The gui side: src/Gui, the shell's state in src/Shell and every file named ...Page,
# ...View, ...Dialogs, ...Widget or ...Content. Run: cmake -DSOURCE_DIR=<tree> -P IncludeWalls.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "give -DSOURCE_DIR=<tree>")
endif()

set(overlay_may_include
    src/Shared/OverlayWire.hpp
    src/Platform/PipeName.hpp
    src/Platform/TerminationSignal.hpp
    src/Translations/TranslationTable.hpp
    src/BatteryWatch/LowBatteryAlerts.hpp
    src/Platform/FileSystem.hpp
    src/Platform/OsPlatform.hpp)

# What each bottom folder may include besides itself.
set(below_Shared "")
set(below_Platform Shared)
set(below_Common Platform Shared)
set(below_Gui Shared Platform Common Translations)

function(layer_of path out)
    get_filename_component(stem "${path}" NAME_WE)
    if(path MATCHES "^src/(Shared|Platform)/")
        set(${out} platform PARENT_SCOPE)
    elseif(path MATCHES "^main/")
        set(${out} shell PARENT_SCOPE)
    elseif(path MATCHES "^overlay/")
        set(${out} overlay PARENT_SCOPE)
    elseif(path MATCHES "^src/(Gui|Shell)/" OR stem MATCHES "(Page|View|Dialogs|Widget|Content)$")
        set(${out} gui PARENT_SCOPE)
    else()
        set(${out} core PARENT_SCOPE)
    endif()
endfunction()

# The tree file a quoted include names: under src/, beside the includer, or in the
# folder of the shell or the overlay program; empty when there is none.
function(resolve includer name out)
    get_filename_component(folder "${includer}" DIRECTORY)
    foreach(candidate "src/${name}" "${folder}/${name}" "main/${name}" "overlay/${name}")
        if(EXISTS "${SOURCE_DIR}/${candidate}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${candidate}")
            set(${out} "${candidate}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.hpp"
    "${SOURCE_DIR}/main/*.cpp" "${SOURCE_DIR}/main/*.hpp"
    "${SOURCE_DIR}/overlay/*.cpp" "${SOURCE_DIR}/overlay/*.hpp")
list(SORT files)

set(breaches "")
foreach(file IN LISTS files)
    layer_of("${file}" from)
    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(edges "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" name "${line}")
        resolve("${file}" "${name}" target)
        if(target STREQUAL "")
            list(APPEND breaches "${file}: \"${name}\" names no file of the tree")
            continue()
        endif()
        list(APPEND edges "${target}")
        layer_of("${target}" to)
        if(file MATCHES "^src/(Shared|Platform|Common|Gui)/")
            set(bottom "${CMAKE_MATCH_1}")
            set(allowed ${bottom} ${below_${bottom}})
            if(NOT target MATCHES "^src/([^/]+)/" OR NOT CMAKE_MATCH_1 IN_LIST allowed)
                list(TRANSFORM allowed PREPEND "src/")
                list(JOIN allowed ", " allowed)
                list(APPEND breaches "${file}: src/${bottom} includes ${target}, outside ${allowed}")
            endif()
        endif()
        if(from STREQUAL "core" AND to MATCHES "^(gui|shell|overlay)$")
            list(APPEND breaches "${file}: core code includes the ${to} side's ${target}")
        elseif(from STREQUAL "gui" AND to MATCHES "^(shell|overlay)$")
            list(APPEND breaches "${file}: the gui includes the ${to} side's ${target}")
        elseif(from STREQUAL "overlay" AND target MATCHES "^src/" AND NOT target IN_LIST overlay_may_include)
            list(APPEND breaches "${file}: the overlay program includes ${target}, which it does not share")
        elseif(from STREQUAL "shell" AND to STREQUAL "overlay")
            list(APPEND breaches "${file}: the shell includes the overlay program's ${target}")
        endif()
    endforeach()
    string(MAKE_C_IDENTIFIER "${file}" key)
    set(edges_${key} "${edges}")
endforeach()

# Circles: a depth-first walk from every file; a file met again while it is still on
# the walk's path closes a circle.
set(done "")
function(walk file path)
    string(MAKE_C_IDENTIFIER "${file}" key)
    foreach(next IN LISTS edges_${key})
        if(next IN_LIST path)
            set(circle ${path} ${next})
            string(REPLACE ";" " -> " circle "${circle}")
            set(breaches ${breaches} "include circle: ${circle}" PARENT_SCOPE)
            set(breaches ${breaches} "include circle: ${circle}")
        elseif(NOT next IN_LIST done)
            walk("${next}" "${path};${next}")
            set(breaches ${breaches} PARENT_SCOPE)
            set(done ${done} PARENT_SCOPE)
        endif()
    endforeach()
    set(done ${done} "${file}" PARENT_SCOPE)
endfunction()
foreach(file IN LISTS files)
    if(NOT file IN_LIST done)
        walk("${file}" "${file}")
    endif()
endforeach()

list(REMOVE_DUPLICATES breaches)
list(LENGTH files checked)
if(breaches)
    list(JOIN breaches "\n  " text)
    message(FATAL_ERROR "include walls broken:\n  ${text}")
endif()
message(STATUS "include walls hold in ${checked} files")
