# The warnings every Velmora build asks for. They are errors only when VELMORA_WERROR is on (the
# presets and `make test`): a distribution builds with its own flags and newer compilers, whose
# new warnings must not stop its build.
option(VELMORA_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)
if(VELMORA_WERROR)
    add_compile_options(-Werror)
endif()
