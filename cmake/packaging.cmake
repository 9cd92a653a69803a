# The Debian package: `cpack -G DEB` in a build directory (scripts/package.sh)
# packs what `cmake --install` installs, under /usr.
#
# cpack packs the build as it is and does not build it first (the script
# builds before packing): the package test packs the very tree whose tests
# are running.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lexmora)
set(CPACK_PACKAGE_CONTACT "Lexmora maintainers <maintainers@lexmora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Study two-sided cards kept in a card file")
set(CPACK_PACKAGE_DESCRIPTION
  "Lexmora shows one side of one card at a time from a card file of two-sided cards: a word and its meaning, a question and its answer.  Clicking the card turns it over and then goes on to the next one; buttons add, shuffle, search, flip, edit and delete cards.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The libraries the program links (Qt's X11 platform plugin comes with
# libqt6gui6) as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
