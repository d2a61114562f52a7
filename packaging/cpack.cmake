# Settings for the Debian package made by CPack (`cpack -G DEB` in a build directory).
# Included from the top-level CMakeLists.txt right before include(CPack).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tempolumen)
set(CPACK_PACKAGE_VENDOR "The Tempolumen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "light chaser of seven lamps in time with a tempo")
set(CPACK_PACKAGE_DESCRIPTION
    "Tempolumen turns a screen-wide black strip of seven round lamps into a light chaser that\n"
    "keeps time with a tempo from 20 to 3000 beats per minute. The lamps chase left or right, or\n"
    "open from the centre and close in from the ends, in red, green, yellow, blue or a random\n"
    "colour on every beat.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
# Installed under /usr whatever CMAKE_INSTALL_PREFIX a plain `cmake --install` would use.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tempolumen_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tempolumen developers <developers@tempolumen.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps finds the libraries the binary links; what it loads or draws with at run time
# is named here: the Qt platform plugins, the seven-segment font of the tempo readout and the
# text font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), qt6-qpa-plugins, fonts-dseg, fonts-dejavu-core")
