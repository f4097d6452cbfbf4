# The Debian package, made by CPack's DEB generator from the install rules above: `make deb`.
# Dependencies come from the binaries through dpkg-shlibdeps. There are no maintainer scripts:
# the icon cache, the desktop database and the manual page index are kept up to date by the
# file triggers of hicolor-icon-theme, desktop-file-utils and man-db.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillbrook Development")
set(CPACK_PACKAGE_CONTACT "Quillbrook Development <velmora@quillbrook.be>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Velmora;velmora;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian keeps games in /usr/games, and velmora-score is a tool for scripts.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The form is drawn in DejaVu Sans; without it fontconfig picks another face and the program
# still works, so the font is recommended rather than required. libdbus is loaded (dlopen) only
# when the desktop's accessibility is on, for screen readers; without it the program still runs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, libdbus-1-3")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "see how well two names match")
# The synopsis line comes from the summary above; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmora reads two names and shows how well they match on a progress bar:
type a name in each box, press the heart, and the bar fills to the score.
It draws its form in a Wayland or X11 window, or in the terminal when there
is no display.

The velmora-score command prints the same score for scripts, for two names
given as arguments or for each pair of names read from standard input.")
include(CPack)
