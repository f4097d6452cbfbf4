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
