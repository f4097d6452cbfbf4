# The layer's areas as libraries, and the build holding each area to the areas it declares.
# An area is a static library, as the program links it. Beside it, in the default build, two
# checks:
# - its link check: a shared library of the same objects, linked with -z defs against the link
#   checks of the areas it declares and nothing else. The linker does not look through a shared
#   input's own dependencies for an object's symbols (--no-copy-dt-needed-entries), so an area
#   that calls into one it did not declare (an upward call, or a skipped layer) stops there;
# - the include check (check_layer_includes.cmake): an area's files include headers of its own
#   folder and of the areas below it only, which also catches what no link sees (a header's
#   inline code, a virtual call). It reads the files rather than compiling them, so the Linux
#   build reads the browser build's own files too;
# - for the areas named (core and the controls), the Cairo-free check: their files compiled once
#   more with no include folder but the layer's own, so that a graphics library's header
#   reaching them, directly or through a header of drawing, fails the build.
# And for the program and its display modules, which each link a copy of the areas below them,
# the copied-state check (check_copied_state.cmake): the areas' changing objects that exist
# twice are the declared ones.

# velmora_add_layer(NAME SOURCES ... PAGE_SOURCES ... DEPENDS areas... LIBRARIES system
# libraries... PRIVATE_LIBRARIES ...): an area whose folder is the current one. PRIVATE_LIBRARIES
# are linked with it, but their headers are the area's own business: the areas above do not get
# their include folders. PAGE_SOURCES are compiled only in the browser build, beside SOURCES;
# the include check reads them in every build, so an area of page sources alone is there for
# the check only in the Linux build, which builds no library of it.
function(velmora_add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" ""
                          "SOURCES;PAGE_SOURCES;DEPENDS;LIBRARIES;PRIVATE_LIBRARIES")
    # For the include check: the folder other areas' includes name, and the area's files: its
    # sources, and the headers in its folder and beside its sources (an area may keep its parts
    # in folders of their own).
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/platform ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY VELMORA_LAYER_FOLDERS "${folder}=${name}")
    set(sources ${layer_SOURCES} ${layer_PAGE_SOURCES})
    list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(header_patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(source IN LISTS sources)
        cmake_path(GET source PARENT_PATH source_folder)
        list(APPEND header_patterns ${source_folder}/*.h)
    endforeach()
    list(REMOVE_DUPLICATES header_patterns)
    file(GLOB headers ${header_patterns})
    velmora_check_includes(${name} FILES ${sources} ${headers} DEPENDS ${layer_DEPENDS})

    if(EMSCRIPTEN)
        list(APPEND layer_SOURCES ${layer_PAGE_SOURCES})
    elseif(NOT layer_SOURCES)
        return()
    endif()
    add_library(${name} STATIC ${layer_SOURCES})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform)
    target_link_libraries(${name} PUBLIC velmora_win32_api ${layer_DEPENDS} ${layer_LIBRARIES})
    target_link_libraries(${name} PRIVATE ${layer_PRIVATE_LIBRARIES})
    velmora_add_link_check(${name} DEPENDS ${layer_DEPENDS}
                           LIBRARIES ${layer_LIBRARIES} ${layer_PRIVATE_LIBRARIES})
endfunction()

# velmora_check_includes(AREA FILES ... DEPENDS areas...): the include check reads FILES as
# AREA's: they may include the headers of AREA's folder and of the areas it declares, directly
# or through them. The areas are those of the layer, and the start-up code above them.
function(velmora_check_includes area)
    cmake_parse_arguments(PARSE_ARGV 1 check "" "" "FILES;DEPENDS")
    list(TRANSFORM check_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
    get_property(areas GLOBAL PROPERTY VELMORA_CHECKED_AREAS)
    if(NOT area IN_LIST areas)
        set_property(GLOBAL APPEND PROPERTY VELMORA_CHECKED_AREAS ${area})
    endif()
    get_property(files GLOBAL PROPERTY VELMORA_CHECKED_FILES_${area})
    list(APPEND files ${check_FILES})
    list(REMOVE_DUPLICATES files)
    set_property(GLOBAL PROPERTY VELMORA_CHECKED_FILES_${area} ${files})
    set_property(GLOBAL PROPERTY VELMORA_DECLARED_${area} ${check_DEPENDS})
endfunction()

# velmora_add_link_check(AREA DEPENDS areas... LIBRARIES ... SOURCES stand-ins...): the link
# check of a position-independent library AREA; SOURCES stand in for what the program itself
# provides (WinMain).
function(velmora_add_link_check name)
    cmake_parse_arguments(PARSE_ARGV 1 check "" "" "SOURCES;DEPENDS;LIBRARIES")
    # The fuzz build's sanitizer runtimes are linked into programs only, never shared libraries;
    # the browser build has no shared libraries at all.
    if(VELMORA_FUZZ_BUILD OR EMSCRIPTEN)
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

    get_target_property(sources ${name} SOURCES)
    get_target_property(source_directory ${name} SOURCE_DIR)
    list(TRANSFORM sources PREPEND ${source_directory}/ REGEX "^[^/]")
    velmora_check_includes(${name} FILES ${sources} DEPENDS ${check_DEPENDS})
endfunction()

# velmora_add_cairo_free_check(AREAS...): after the areas are added, each one's sources
# compiled again, in the default build, with the layer's own include folders only (platform/
# and platform/include/): <cairo.h> is not found there, nor any library's header.
function(velmora_add_cairo_free_check)
    if(VELMORA_FUZZ_BUILD OR EMSCRIPTEN)
        return()
    endif()
    foreach(area IN LISTS ARGN)
        get_target_property(sources ${area} SOURCES)
        get_target_property(source_directory ${area} SOURCE_DIR)
        list(TRANSFORM sources PREPEND ${source_directory}/ REGEX "^[^/]")
        add_library(${area}_without_cairo OBJECT ${sources})
        set_target_properties(${area}_without_cairo PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_include_directories(${area}_without_cairo PRIVATE
            ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/platform/include)
        target_compile_definitions(${area}_without_cairo PRIVATE
            $<TARGET_PROPERTY:${area},COMPILE_DEFINITIONS>)
    endforeach()
endfunction()

# velmora_add_include_check(): after every area is added, the include check of them all, in the
# default build.
function(velmora_add_include_check)
    if(VELMORA_FUZZ_BUILD)
        return()
    endif()
    get_property(folders GLOBAL PROPERTY VELMORA_LAYER_FOLDERS)
    get_property(areas GLOBAL PROPERTY VELMORA_CHECKED_AREAS)
    set(description "set(layer_folders \"${folders}\")\nset(checked_areas \"${areas}\")\n")
    set(all_files)
    foreach(area IN LISTS areas)
        get_property(files GLOBAL PROPERTY VELMORA_CHECKED_FILES_${area})
        get_property(declared GLOBAL PROPERTY VELMORA_DECLARED_${area})
        string(APPEND description "set(${area}_files \"${files}\")\n"
                                  "set(${area}_declared \"${declared}\")\n")
        list(APPEND all_files ${files})
    endforeach()
    set(layers_file ${CMAKE_BINARY_DIR}/layers.cmake)
    file(WRITE ${layers_file} "${description}")
    set(stamp ${CMAKE_BINARY_DIR}/layer_includes.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DLAYERS=${layers_file}
                -P ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${all_files} ${layers_file} ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake
        COMMENT "Checking that each area of the layer includes only the areas below it"
        VERBATIM)
    add_custom_target(velmora_layer_includes ALL DEPENDS ${stamp})
endfunction()

# velmora_add_copied_state_check(PROGRAM target MODULES targets... DECLARED names...): once the
# areas, the program and its display modules are added, the check (check_copied_state.cmake),
# in the default build, that the layer's changing objects which the program and a module both
# hold are the DECLARED ones (by demangled name). Not in the sanitize build, whose program keeps
# every object of each library member it uses (no --gc-sections), nor where there are no
# modules.
function(velmora_add_copied_state_check)
    if(VELMORA_FUZZ_BUILD OR EMSCRIPTEN OR VELMORA_SANITIZE)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 0 check "" "PROGRAM" "MODULES;DECLARED")
    get_property(areas GLOBAL PROPERTY VELMORA_CHECKED_AREAS)
    set(archives)
    set(archive_files)
    foreach(area IN LISTS areas)
        if(TARGET ${area})
            get_target_property(type ${area} TYPE)
            if(type STREQUAL "STATIC_LIBRARY")
                list(APPEND archives ${area})
                list(APPEND archive_files $<TARGET_FILE:${area}>)
            endif()
        endif()
    endforeach()
    set(modules)
    foreach(module IN LISTS check_MODULES)
        list(APPEND modules $<TARGET_FILE:${module}>)
    endforeach()
    set(state_file ${CMAKE_BINARY_DIR}/copied_state.cmake)
    file(GENERATE OUTPUT ${state_file} CONTENT
"set(objdump \"${CMAKE_OBJDUMP}\")
set(program \"$<TARGET_FILE:${check_PROGRAM}>\")
set(modules \"${modules}\")
set(archives \"${archive_files}\")
set(declared \"${check_DECLARED}\")
")
    set(stamp ${CMAKE_BINARY_DIR}/copied_state.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DSTATE=${state_file}
                -P ${PROJECT_SOURCE_DIR}/cmake/check_copied_state.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${check_PROGRAM} ${check_MODULES} ${archives} ${state_file}
                ${PROJECT_SOURCE_DIR}/cmake/check_copied_state.cmake
        COMMENT "Checking that the display modules copy no changing state of the program's"
        VERBATIM)
    add_custom_target(velmora_copied_state ALL DEPENDS ${stamp})
endfunction()
