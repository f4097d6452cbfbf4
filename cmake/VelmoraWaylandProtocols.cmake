# velmora_wayland_protocols(TARGET SIDE XML...): a static C library of one side's code
# (client or server) for these protocols of Debian's wayland-protocols (paths inside it),
# generated at build time by wayland-scanner; its headers are <name>-client-protocol.h or
# <name>-server-protocol.h. The Wayland display speaks the client side, the tests' own
# compositor the server side.
find_package(PkgConfig REQUIRED)
# 1.31 is the first with the fractional scale (Debian 12 has it).
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols>=1.31)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
    message(FATAL_ERROR "Wayland needs wayland-protocols and wayland-scanner "
                        "(scripts/install-deps run)")
endif()
enable_language(C)

function(velmora_wayland_protocols target side)
    pkg_check_modules(WAYLAND_${side} REQUIRED IMPORTED_TARGET wayland-${side})
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target})
    file(MAKE_DIRECTORY ${folder})
    set(sources)
    foreach(protocol IN LISTS ARGN)
        get_filename_component(name ${protocol} NAME_WE)
        set(xml ${WAYLAND_PROTOCOLS_DIR}/${protocol})
        set(header ${folder}/${name}-${side}-protocol.h)
        add_custom_command(
            OUTPUT ${header} ${folder}/${name}.c
            COMMAND ${WAYLAND_SCANNER} ${side}-header ${xml} ${header}
            COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${folder}/${name}.c
            DEPENDS ${xml}
            VERBATIM)
        list(APPEND sources ${header} ${folder}/${name}.c)
    endforeach()
    add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${target} PUBLIC ${folder})
    target_link_libraries(${target} PUBLIC PkgConfig::WAYLAND_${side})
endfunction()
