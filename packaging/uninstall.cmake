# cmake -DMANIFEST=install_manifest.txt -P uninstall.cmake: removes every file that the install
# listed and nothing else, under $DESTDIR when that is set (the manifest lists the paths without
# it). Directories stay: the install may have found them there already (share/man/man1).
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (run make install first)")
endif()
file(STRINGS "${MANIFEST}" installed_files)
foreach(installed IN LISTS installed_files)
    set(file "$ENV{DESTDIR}${installed}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
        message(STATUS "Removing ${file}")
        file(REMOVE "${file}")
    else()
        message(STATUS "Already gone: ${file}")
    endif()
endforeach()
file(REMOVE "${MANIFEST}")
