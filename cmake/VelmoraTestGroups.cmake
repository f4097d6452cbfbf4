# The groups of tests that need more than the build dependencies, one option each. Who decides
# whether a group is built and run, first to last:
# - VELMORA_TEST_ALL=ON (what `make test` gives): every group, and whatever one lacks stops the
#   configure, so that nothing there is ever skipped;
# - the group's own option, when given (-DVELMORA_TEST_WAYLAND=OFF);
# - VELMORA_TEST_ALL=OFF: the group is left out (a packager's build of the program alone);
# - otherwise the group is on when all it needs is found.
# A group left out says so, with the reason, in one configure line and as a disabled test of
# that name, which CTest's summary lists among the tests that did not run. What the rest of
# the suite needs is the build's own dependencies (the compiler, Cairo, X11's libraries,
# GoogleTest, Google Benchmark, Python).
set(VELMORA_TEST_ALL "" CACHE STRING
    "ON: every test group, required; OFF: only the groups switched on by name; empty: each group whose tools are found")

# velmora_test_group(OPTION "WHAT" NEEDS...): each need a program on the PATH (or among the
# helpers in /usr/libexec), python3:MODULE for a module of Debian's Python, file:PATH for a
# file that must exist (a library of another architecture), or an earlier group's option.
function(velmora_test_group option what)
    set(missing)
    foreach(need IN LISTS ARGN)
        if(need MATCHES "^VELMORA_TEST_")
            set(found ${need})
        elseif(need MATCHES "^file:(.+)$")
            string(MAKE_C_IDENTIFIER "VELMORA_FILE_${CMAKE_MATCH_1}" found)
            if(EXISTS ${CMAKE_MATCH_1})
                set(${found} ON)
            else()
                set(${found} OFF)
            endif()
        elseif(need MATCHES "^python3:(.+)$")
            set(module ${CMAKE_MATCH_1})
            string(MAKE_C_IDENTIFIER "VELMORA_PYTHON_HAS_${module}" found)
            if(NOT DEFINED CACHE{${found}})
                execute_process(COMMAND /usr/bin/python3 -c "import ${module}"
                                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
                if(status EQUAL 0)
                    set(${found} ON CACHE INTERNAL "")
                else()
                    set(${found} OFF CACHE INTERNAL "")
                endif()
            endif()
        else()
            string(MAKE_C_IDENTIFIER "VELMORA_PROGRAM_${need}" found)
            # The PATH as it is, not CMake's own list of places: a PATH without a program
            # is how a build machine says that it has none.
            find_program(${found} ${need} PATHS ENV PATH /usr/libexec NO_DEFAULT_PATH)
        endif()
        if(NOT ${found})
            list(APPEND missing ${need})
        endif()
    endforeach()
    string(REPLACE ";" ", " missing "${missing}")

    if(VELMORA_TEST_ALL)
        set(enabled ON)
    elseif(DEFINED CACHE{${option}})
        set(enabled $CACHE{${option}})
        set(reason "${option} is OFF")
        set(why "switched off")
    elseif(NOT VELMORA_TEST_ALL STREQUAL "")
        set(enabled OFF)
        set(why "VELMORA_TEST_ALL is OFF")
        set(reason "${option}; ${why}")
    elseif(missing)
        set(enabled OFF)
        set(why "lacking ${missing}")
        set(reason "${option}; ${why}")
    else()
        set(enabled ON)
    endif()
    set(${option} ${enabled} PARENT_SCOPE)

    if(enabled AND missing)
        message(FATAL_ERROR "${option} is on, but the ${what} need ${missing}: "
                            "scripts/install-deps test installs them")
    elseif(NOT enabled)
        message(STATUS "Left out: the ${what} (${reason})")
        set(name "${option} left out: ${why}")
        add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E true)
        set_tests_properties(${name} PROPERTIES DISABLED ON)
    endif()
endfunction()

velmora_test_group(VELMORA_TEST_XSERVER "tests on a private X server" Xvfb xdotool xclip xwd)
velmora_test_group(VELMORA_TEST_TMUX "whole-program tests in a terminal multiplexer" tmux)
# The names test among them types under other keyboard layouts (setxkbmap) and locales.
velmora_test_group(VELMORA_TEST_DBUS "accessibility tests on a private D-Bus session"
                   dbus-run-session dbus-daemon at-spi-bus-launcher python3:pyatspi setxkbmap
                   localedef VELMORA_TEST_XSERVER)
velmora_test_group(VELMORA_TEST_VALGRIND "whole-program tests under valgrind" valgrind)
# One of the targets fuzzes the X11 display's event translation on a private X server.
velmora_test_group(VELMORA_TEST_FUZZER "fuzz targets, built by clang with libFuzzer" clang++
                   VELMORA_TEST_XSERVER)
# The installer is written by wixl, its package code and times then set through libmsi.
velmora_test_group(VELMORA_TEST_WINDOWS "Windows program's cross build, its installer and their checks"
                   i686-w64-mingw32-g++ python3:pefile wixl python3:gi)
velmora_test_group(VELMORA_TEST_WINE "tests of the Windows program under Wine" wine wineserver
                   VELMORA_TEST_WINDOWS VELMORA_TEST_XSERVER)
velmora_test_group(VELMORA_TEST_PACKAGING "checks of the install, the Debian package and a packager's build"
                   desktop-file-validate appstreamcli man col lintian hardening-check
                   dpkg-buildflags dpkg-shlibdeps)

# sway refuses to run as root: the test starts it under another user id with setpriv.
velmora_test_group(VELMORA_TEST_WAYLAND "whole-program tests on a headless Wayland compositor"
                   sway swaymsg wtype grim wl-copy wl-paste setpriv)
# The headless tests again with 32-bit pointers: GCC's multilib and the i386 libraries.
velmora_test_group(VELMORA_TEST_POINTERS32 "headless tests built with 32-bit pointers"
                   file:/usr/lib/gcc/x86_64-linux-gnu/12/32/libstdc++.so
                   file:/usr/lib/i386-linux-gnu/libcairo.so file:/usr/lib/i386-linux-gnu/libgtest.a
                   file:/usr/lib/i386-linux-gnu/libwayland-client.so)
# The page: emscripten builds it (and Debian's sources of its libraries, fetched with
# apt-get source), headless Chromium runs it.
velmora_test_group(VELMORA_TEST_BROWSER "page built for WebAssembly and its browser test"
                   emcc chromium apt-get dpkg-source patch)
