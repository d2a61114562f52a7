# Settings for the Debian package made by CPack (`cpack -G DEB` in a build directory).
# Included from the top-level CMakeLists.txt right before include(CPack).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tempolumen)
set(CPACK_PACKAGE_VENDOR "The Tempolumen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "light chaser of seven lamps in time with a tempo")
# Each line under 80 columns: dpkg shows the extended description as it is written. The warning
# is packaging/photosensitivity.txt as it is wrapped there.
file(READ ${CMAKE_CURRENT_LIST_DIR}/photosensitivity.txt _photosensitivity)
string(STRIP "${_photosensitivity}" _photosensitivity)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/photosensitivity.txt)
# Concatenated, not a list joined: the warning's semicolon would split a list.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tempolumen turns a screen-wide black strip of seven round lamps into a light\n"
    "chaser that keeps time with a tempo from 20 to 3000 beats per minute. The lamps\n"
    "chase left or right, or open from the centre and close in from the ends, in\n"
    "red, green, yellow, blue or a random colour on every beat.\n"
    "\n"
    "Photosensitivity warning:\n"
    "${_photosensitivity}")
# Installed under /usr whatever CMAKE_INSTALL_PREFIX a plain `cmake --install` would use.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tempolumen_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tempolumen developers <developers@tempolumen.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# One source for each dependency: dpkg-shlibdeps names the libraries the binary links (the Qt 6
# libraries and the C and C++ run times, with the versions the build needs); listed here is only
# what it cannot see, because the program draws with it at run time: the seven-segment font of the
# tempo readout and the text font. The plugins the program loads (the xcb platform, the compose
# input context) are in libqt6gui6, which the scan names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dseg, fonts-dejavu-core")

# The same package whoever builds it, wherever and whenever: every member stamped with the source
# date (cmake/source_date_epoch.cmake; SOURCE_DATE_EPOCH at cpack time wins), and put together by
# dpkg-deb with Debian's modes whatever the umask.
set(CPACK_TEMPOLUMEN_SOURCE_DATE_EPOCH ${TEMPOLUMEN_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_reassemble.cmake)
