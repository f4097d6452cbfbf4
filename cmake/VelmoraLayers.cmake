# The layer's areas as libraries, and the build holding each area to the areas it declares.
# An area is a static library, as the program links it. Beside it, in the default build, its
# link check: a shared library of the same objects, linked with -z defs against the link checks
# of the areas it declares and nothing else. The linker does not look through a shared input's
# own dependencies for an object's symbols (--no-copy-dt-needed-entries), so an area that calls
# into one it did not declare (an upward call, or a skipped layer) stops the build there.

# velmora_add_layer(NAME SOURCES ... DEPENDS areas... LIBRARIES system libraries...)
function(velmora_add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;DEPENDS;LIBRARIES")
    add_library(${name} STATIC ${layer_SOURCES})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform)
    target_link_libraries(${name} PUBLIC velmora_win32_api ${layer_DEPENDS} ${layer_LIBRARIES})
    velmora_add_link_check(${name} DEPENDS ${layer_DEPENDS} LIBRARIES ${layer_LIBRARIES})
endfunction()

# velmora_add_link_check(AREA DEPENDS areas... LIBRARIES ... SOURCES stand-ins...): the link
# check of a position-independent library AREA; SOURCES stand in for what the program itself
# provides (WinMain).
function(velmora_add_link_check name)
    cmake_parse_arguments(PARSE_ARGV 1 check "" "" "SOURCES;DEPENDS;LIBRARIES")
    # The fuzz build's sanitizer runtimes are linked into programs only, never shared libraries.
    if(VELMORA_FUZZ_BUILD)
        return()
    endif()
    set(declared)
    foreach(area IN LISTS check_DEPENDS)
        list(APPEND declared ${area}_link_check)
    endforeach()
    add_library(${name}_link_check SHARED $<TARGET_OBJECTS:${name}> ${check_SOURCES})
    target_include_directories(${name}_link_check PRIVATE ${PROJECT_SOURCE_DIR}/platform
                                                          ${PROJECT_SOURCE_DIR}/platform/include)
    target_link_libraries(${name}_link_check PRIVATE ${declared} ${check_LIBRARIES})
    target_link_options(${name}_link_check PRIVATE -Wl,-z,defs -Wl,--no-copy-dt-needed-entries)
    set_target_properties(${name}_link_check PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_checks)
endfunction()
