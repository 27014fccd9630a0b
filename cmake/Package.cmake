# The Debian package, built by `cpack -G DEB` in the build folder (scripts/package.sh does it).
# The installed program finds its help and sound module from its own place, so the same build
# serves `cmake --install` under any prefix and the package under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vendrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vendrix developers")
set(CPACK_PACKAGE_CONTACT "Vendrix developers <support@vendrix.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # vendrix_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-typing trainer for the Russian keyboard")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vendrix teaches touch typing on the Russian keyboard. Students take turns
at one machine: each registers with a name, a password and personal norms
of speed, rhythm and errors, then types a graded course of exercises or any
text file. The trainer checks every key, beeps at errors, shows the speed
and rhythm as you type, and keeps per-key and day-by-day statistics.
.
The program's window and messages are in Russian.")
# The libraries the program and its sound module link to are found by dpkg-shlibdeps. What Qt
# loads at run time is not linked, so it is named here: the SQLite driver of Qt SQL (without it
# no table opens) and its PostgreSQL driver (for a lab's server). Fonts and Qt's Russian texts
# are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-translations-l10n")

include(CPack)
