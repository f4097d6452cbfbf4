# velmora_add_test(NAME SOURCES ... LIBRARIES ...): one GoogleTest executable, one CTest test.
find_package(GTest REQUIRED)

function(velmora_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 test "" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${test_SOURCES})
    target_link_libraries(${name} PRIVATE ${test_LIBRARIES} GTest::gtest GTest::gtest_main
                                          GTest::gmock)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
endfunction()

# velmora_companion_build(VARIABLE NAME): where this build makes one of the builds it runs
# beside itself (the Windows program, the 32-bit tests, the page): builds under build/ share
# build/NAME, as the presets and `make` make it; any other build tree makes its own copy.
function(velmora_companion_build variable name)
    set(presets_build ${CMAKE_SOURCE_DIR}/build)
    cmake_path(IS_PREFIX presets_build ${CMAKE_BINARY_DIR} NORMALIZE inside_presets_build)
    if(inside_presets_build)
        set(${variable} ${presets_build}/${name} PARENT_SCOPE)
    else()
        set(${variable} ${CMAKE_BINARY_DIR}/${name} PARENT_SCOPE)
    endif()
endfunction()

# velmora_add_companion_target(NAME PRESET preset DIRECTORY dir WHAT text [TARGETS ...]): a
# target of the default build that configures DIRECTORY with the preset once and builds it (or
# only TARGETS there) every time: the companion tree knows best whether anything changed. With
# TARGETS the tree is configured again first, as building named targets does not, and a
# target named may be new to it. A packager's flags (CPPFLAGS, CXXFLAGS, LDFLAGS) are for this
# build's compiler, not the companion's; warnings are errors there when they are here.
function(velmora_add_companion_target name)
    cmake_parse_arguments(PARSE_ARGV 1 companion "" "PRESET;DIRECTORY;WHAT" "TARGETS")
    add_custom_command(OUTPUT ${companion_DIRECTORY}/CMakeCache.txt
        COMMAND ${CMAKE_COMMAND} -E env --unset=CPPFLAGS --unset=CXXFLAGS --unset=LDFLAGS
                ${CMAKE_COMMAND} --preset ${companion_PRESET} -B ${companion_DIRECTORY}
                -G ${CMAKE_GENERATOR} -DVELMORA_WERROR=${VELMORA_WERROR}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Configuring ${companion_WHAT} in ${companion_DIRECTORY}"
        VERBATIM)
    velmora_sub_build_command(build ${companion_DIRECTORY} ${companion_TARGETS})
    if(companion_TARGETS)
        set(steps COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${companion_DIRECTORY}
                  COMMAND ${build})
    else()
        set(steps COMMAND ${build})
    endif()
    add_custom_target(${name} ALL ${steps}
        DEPENDS ${companion_DIRECTORY}/CMakeCache.txt
        COMMENT "Building ${companion_WHAT}"
        VERBATIM)
endfunction()

# Tests that run Windows programs under Wine share one private prefix a test run, made by the
# wine_prefix fixture (tests/wine), and take turns in it: one Wine server serves the prefix, and
# it keeps the key state of windows that are gone until it ends.
set(VELMORA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)

# velmora_add_wine_test(NAME COMMAND ...): a CTest test that runs under the shared prefix.
function(velmora_add_wine_test name)
    cmake_parse_arguments(PARSE_ARGV 1 test "" "" "COMMAND")
    add_test(NAME ${name} COMMAND ${test_COMMAND})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine_prefix
        RESOURCE_LOCK wine_prefix
        LABELS wine
        ENVIRONMENT "WINEPREFIX=${VELMORA_WINE_PREFIX};WINEDEBUG=-all")
endfunction()

# velmora_sub_build_command(VARIABLE BUILD_DIR [TARGET]): the command that builds another build
# tree of the same generator from this build. With make it is make's own recursion, so the
# sub-build shares the caller's jobs (-j) instead of running one at a time.
function(velmora_sub_build_command variable build_dir)
    if(CMAKE_GENERATOR MATCHES "Makefiles")
        set(command $(MAKE) -C ${build_dir} ${ARGN})
    else()
        set(command ${CMAKE_COMMAND} --build ${build_dir})
        if(ARGN)
            list(APPEND command --target ${ARGN})
        endif()
    endif()
    set(${variable} ${command} PARENT_SCOPE)
endfunction()
