# The copied-state check (velmora_add_copied_state_check in VelmoraLayers.cmake): each display
# module links its own copy of the areas below it, so a changing object of theirs that the
# program and a module both hold exists twice, and what the program sets there the module does
# not see. Every such object must be declared, with why its two copies agree; every declared
# one must still be held by both, so that the list stays true.
# Run as cmake -DSTATE=build/copied_state.cmake -P check_copied_state.cmake.
cmake_policy(VERSION 3.25)
include(${STATE})

# The demangled names of the changing objects a file defines: in writable data (not the
# .data.rel.ro that the loader writes once and seals), zero-filled or thread-local; not the
# compiler's own (the guard of a function's static, the personality routine's address).
function(changing_objects file result)
    execute_process(COMMAND ${objdump} --syms --demangle ${file}
                    OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
    # objdump: VALUE FLAGS (7 characters, the last O for an object) SECTION<tab>SIZE  NAME
    string(REGEX MATCHALL "[0-9a-f]+ ......O \\.(data|bss|tdata|tbss)[^\n]*" lines "${table}")
    set(names)
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^[0-9a-f]+ ......O ([^\t]+)\t[0-9a-f]+ +(\\.hidden )?(.+)$" ignored
               "${line}")
        set(section "${CMAKE_MATCH_1}")
        set(name "${CMAKE_MATCH_3}")
        if(NOT section MATCHES "^\\.data\\.rel\\.ro" AND
           NOT name MATCHES "^(guard variable for |DW\\.ref\\.)")
            list(APPEND names "${name}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${result} "${names}" PARENT_SCOPE)
endfunction()

# The layer's own, as its areas' libraries define them: not the C++ runtime's, of which each
# module has a copy of its own on purpose.
set(layer_objects)
foreach(archive IN LISTS archives)
    changing_objects(${archive} defined)
    list(APPEND layer_objects ${defined})
endforeach()

changing_objects(${program} in_program)
set(copied)
set(failures 0)
foreach(module IN LISTS modules)
    changing_objects(${module} in_module)
    cmake_path(GET module FILENAME module_name)
    foreach(name IN LISTS in_module)
        if(NOT name IN_LIST in_program OR NOT name IN_LIST layer_objects)
            continue()
        endif()
        list(APPEND copied "${name}")
        if(NOT name IN_LIST declared)
            message(SEND_ERROR "${name}: a copy in the program and one in ${module_name}: pass "
                    "it to the module, or keep it above the areas the modules link; if the two "
                    "copies agree, declare it, with why, in platform/runtime/CMakeLists.txt")
            math(EXPR failures "${failures} + 1")
        endif()
    endforeach()
endforeach()
foreach(name IN LISTS declared)
    if(NOT name IN_LIST copied)
        message(SEND_ERROR "${name}: declared as held by the program and a display module, but "
                "no module holds it with the program any more: take it off the list in "
                "platform/runtime/CMakeLists.txt")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} changing object(s) of the layer copied into the display "
            "modules unaccounted for")
endif()
