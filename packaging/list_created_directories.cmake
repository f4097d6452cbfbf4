# Run by the install before it copies anything: each directory that it is about to create,
# from velmora_install_directories (relative to the prefix) up to the first that exists, joins
# the install's manifest, where the uninstall finds it. Directories that were already there
# are not listed, so the uninstall leaves them.
set(created_directories)
foreach(directory IN LISTS velmora_install_directories)
    cmake_path(ABSOLUTE_PATH directory BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
    string(REGEX REPLACE "/$" "" directory "${directory}")
    while(directory AND NOT IS_DIRECTORY "$ENV{DESTDIR}${directory}")
        list(APPEND created_directories "${directory}")
        cmake_path(GET directory PARENT_PATH parent)
        if(parent STREQUAL directory)
            break()
        endif()
        set(directory "${parent}")
    endwhile()
endforeach()
list(REMOVE_DUPLICATES created_directories)
# The manifest lists paths without DESTDIR, as the installed files are listed.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${created_directories})
