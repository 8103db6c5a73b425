# Compiler settings for every target built from our own sources.
add_library(orvella_compile_options INTERFACE)
target_compile_options(orvella_compile_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(ORVELLA_WERROR)
    target_compile_options(orvella_compile_options INTERFACE -Werror)
endif()
target_compile_definitions(orvella_compile_options INTERFACE
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII)
target_include_directories(orvella_compile_options INTERFACE "${PROJECT_SOURCE_DIR}/src")

# orvella_library(<name> SOURCES ... LINKS ...): one layer as a static library.
function(orvella_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC orvella_compile_options ${ARG_LINKS})
endfunction()
