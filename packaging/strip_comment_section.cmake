# Run by the install after the programs are in place: when the install strips them, their
# .comment section (the compilers' names and versions) goes too.
if(CMAKE_INSTALL_DO_STRIP)
    foreach(program IN LISTS velmora_programs)
        cmake_path(ABSOLUTE_PATH program BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}")
        execute_process(
            COMMAND "${velmora_objcopy}" --remove-section=.comment "$ENV{DESTDIR}${program}"
            COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()
