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

# Under the sanitizers every static copy of a layer carries megabytes of check data, and
# each of the many test programs would link and store its own copy of all of it; shared
# layers are linked once and each test program holds only its own code.
option(ORVELLA_SHARED_LAYERS "Build each layer as a shared library" OFF)

# orvella_library(<name> SOURCES ... LINKS ...): one layer as a library of its own.
function(orvella_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    if(ORVELLA_SHARED_LAYERS)
        add_library(${name} SHARED ${ARG_SOURCES})
        # Nothing is exported by name, and the objects then compile exactly as
        # the static ones do (one compiler cache for both).
        set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    else()
        add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_link_libraries(${name} PUBLIC orvella_compile_options ${ARG_LINKS})
endfunction()
