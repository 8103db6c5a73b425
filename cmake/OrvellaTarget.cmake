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

# Under the sanitizers a file's own code is the smaller part of its compile: most of it is
# parsing and instantiating the Qt and standard headers every file of a layer includes, so
# compiling a layer's files a batch at a time does that once per batch.
option(ORVELLA_UNITY "Compile each layer's files in batches" OFF)
set(ORVELLA_UNITY_BATCH 12 CACHE STRING "Files per batch when ORVELLA_UNITY is on")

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
    if(ORVELLA_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVELLA_UNITY_BATCH})
        # A coroutine's frame holding a type of its file's anonymous namespace is
        # reported as a header's fault once the file is not the one compiled; the
        # builds without batches still check it.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
