# velmora_order_startup_code(TARGET): TARGET's link places the functions that start-up runs
# ahead of the rest of its code (startup_order.ld, written by tools/startup-order.py), so that
# they share the fewest pages. Not in the sanitizers' builds or the fuzzers', whose start-up is
# another.
function(velmora_order_startup_code target)
    if(VELMORA_SANITIZE OR VELMORA_FUZZ_BUILD)
        return()
    endif()
    set(script ${PROJECT_SOURCE_DIR}/cmake/startup_order.ld)
    target_link_options(${target} PRIVATE "LINKER:-T,${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
