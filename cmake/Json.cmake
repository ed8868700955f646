# nlohmann-json as the target quorvane_json. A cross build must not see the host's
# /usr/include, so it may point QUORVANE_JSON_INCLUDE at a folder holding only nlohmann/.
add_library(quorvane_json INTERFACE)
if(QUORVANE_JSON_INCLUDE)
    target_include_directories(quorvane_json SYSTEM INTERFACE ${QUORVANE_JSON_INCLUDE})
else()
    find_package(nlohmann_json 3.10 REQUIRED)
    target_link_libraries(quorvane_json INTERFACE nlohmann_json::nlohmann_json)
endif()
