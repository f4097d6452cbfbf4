# The browser build (the web preset): Debian's emscripten, with a configuration and a cache of
# our own (Debian's cache is frozen), linking the pixman, FreeType and Cairo that
# scripts/build-web-deps built from Debian's sources. `make web` runs that script first.
set(VELMORA_WEB_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/web-deps CACHE PATH
    "What scripts/build-web-deps made: emscripten's configuration and cache, the libraries")
get_filename_component(VELMORA_WEB_DEPS ${VELMORA_WEB_DEPS} ABSOLUTE)

# Every emscripten command, at configure time and in the build, sees the same configuration;
# Debian's node finds Debian's acorn only through NODE_PATH.
set(web_environment EM_CONFIG=${VELMORA_WEB_DEPS}/emscripten-config
                    EM_CACHE=${VELMORA_WEB_DEPS}/emscripten-cache NODE_PATH=/usr/share/nodejs)
foreach(setting IN LISTS web_environment)
    string(REGEX MATCH "^([^=]+)=(.*)$" _ ${setting})
    set(ENV{${CMAKE_MATCH_1}} ${CMAKE_MATCH_2})
endforeach()
set(launcher ${CMAKE_COMMAND} -E env ${web_environment})
set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
set(CMAKE_C_LINKER_LAUNCHER ${launcher})
set(CMAKE_CXX_LINKER_LAUNCHER ${launcher})

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(ENV{PKG_CONFIG_LIBDIR} ${VELMORA_WEB_DEPS}/prefix/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${VELMORA_WEB_DEPS}/prefix)
