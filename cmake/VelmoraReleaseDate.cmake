# VELMORA_RELEASE_DATE: the release's date, from its entry at the head of NEWS
# ("2.1.0.0 (2026-12-14)"), for the manual pages, AppStream and the installer; the documents'
# check holds NEWS to VERSION.
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS velmora_release_line REGEX "^[0-9]" LIMIT_COUNT 1)
string(REGEX REPLACE "^[^(]*\\(([0-9-]+)\\).*$" "\\1" VELMORA_RELEASE_DATE
       "${velmora_release_line}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/NEWS)
