# velmora_order_startup_code(TARGET): TARGET's link places the functions that start-up runs
# ahead of the rest of its code (startup_order.ld, written by tools/startup-order.py), so that
# they share the fewest pages. Not in the sanitizers' builds or the fuzzers', whose start-up is
# another, nor with a linker that cannot add to its default script (gold has no INSERT): the
# order saves memory, it changes nothing the program does.
include(CheckLinkerFlag)
set(VELMORA_STARTUP_ORDER ${CMAKE_CURRENT_LIST_DIR}/startup_order.ld)
check_linker_flag(CXX "LINKER:-T,${VELMORA_STARTUP_ORDER}" VELMORA_LINKER_ORDERS_STARTUP)

function(velmora_order_startup_code target)
    if(VELMORA_SANITIZE OR VELMORA_FUZZ_BUILD OR NOT VELMORA_LINKER_ORDERS_STARTUP)
        return()
    endif()
    target_link_options(${target} PRIVATE "LINKER:-T,${VELMORA_STARTUP_ORDER}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VELMORA_STARTUP_ORDER})
endfunction()
