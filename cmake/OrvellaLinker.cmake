# The linker. With the sanitizers every test program is a large link of all
# the static layers, and the GNU linker spends most of a cold CI build on
# them; mold (else lld) does the same work in a fraction of the time. A
# machine with neither still builds, with the compiler's default linker.
include(CheckLinkerFlag)

set(ORVELLA_LINKER "" CACHE STRING
    "Linker passed as -fuse-ld= (empty: mold, else lld, else the compiler's default)")

if(ORVELLA_LINKER STREQUAL "")
    set(orvella_linker_candidates mold lld)
else()
    set(orvella_linker_candidates "${ORVELLA_LINKER}")
endif()

set(orvella_linker "")
foreach(candidate ${orvella_linker_candidates})
    check_linker_flag(CXX "-fuse-ld=${candidate}" ORVELLA_LINKER_ACCEPTS_${candidate})
    if(ORVELLA_LINKER_ACCEPTS_${candidate})
        set(orvella_linker "${candidate}")
        break()
    endif()
endforeach()

if(orvella_linker)
    add_link_options("-fuse-ld=${orvella_linker}")
    message(STATUS "Linking with ${orvella_linker}")
elseif(NOT ORVELLA_LINKER STREQUAL "")
    message(FATAL_ERROR "The compiler cannot link with ORVELLA_LINKER=${ORVELLA_LINKER}")
else()
    message(STATUS "Linking with the compiler's default linker (neither mold nor lld found)")
endif()
