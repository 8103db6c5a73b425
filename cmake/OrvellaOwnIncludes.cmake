# Each file of a layer compiled once more on its own, for its syntax only.
#
# The layers compile their files in batches (ORVELLA_UNITY), and in a batch one
# file's includes serve the files after it: a file that leans on them builds
# in every batched preset and breaks the first build without batches. This
# check compiles each file alone with the layer's own flags and its
# precompiled headers, writes no code, and fails the build where a file does
# not bring what it uses.
#
# Include this before the source folders are added and call
# orvella_check_own_includes() after orvella_precompile_headers().
option(ORVELLA_CHECK_OWN_INCLUDES "Compile each layer's files alone as well, for their syntax" OFF)

function(orvella_check_own_includes)
    if(NOT ORVELLA_CHECK_OWN_INCLUDES OR NOT ORVELLA_UNITY)
        return()
    endif()
    foreach(layer orvella_model orvella_platform orvella_api orvella_store orvella_kit orvella_app)
        if(NOT TARGET ${layer})
            continue()
        endif()
        get_target_property(sources ${layer} SOURCES)
        get_target_property(folder ${layer} SOURCE_DIR)
        get_target_property(built ${layer} BINARY_DIR)
        set(own)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${folder}")
            if(source MATCHES "\\.cpp$" AND EXISTS "${source}")
                list(APPEND own "${source}")
            endif()
        endforeach()
        set(check ${layer}_own_includes)
        add_library(${check} OBJECT ${own})
        set_target_properties(${check} PROPERTIES
            UNITY_BUILD OFF
            AUTOMOC OFF
            CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/scripts/syntax-only")
        get_target_property(pic ${layer} POSITION_INDEPENDENT_CODE)
        if(pic OR ORVELLA_SHARED_LAYERS)
            set_target_properties(${check} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        endif()
        # The layer's own flags, with what its libraries ask of the files that use them.
        foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
            set_property(TARGET ${check} PROPERTY ${property} "$<TARGET_PROPERTY:${layer},${property}>")
        endforeach()
        # A file's own moc output ("file.moc") is the layer's: used, not made again.
        target_include_directories(${check} PRIVATE "${built}/${layer}_autogen/include")
        add_dependencies(${check} ${layer}_autogen)
        if(ORVELLA_PCH)
            target_precompile_headers(${check} REUSE_FROM ${layer})
        endif()
    endforeach()
endfunction()
