# The Debian package, made by CPack from the install rules: `cpack -G DEB` in the build folder
# (or `cmake --build build --target package`) writes orbelle_<version>_<arch>.deb. Its
# dependencies are the shared libraries the programs link (found by dpkg-shlibdeps) and the fonts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbelle)
set(CPACK_PACKAGE_VENDOR "Orbelle")
set(CPACK_PACKAGE_CONTACT "Orbelle maintainers <maintainers@orbelle.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "movie player for studying movies frame by frame")
set(CPACK_PACKAGE_DESCRIPTION
    "A movie player whose panel looks like a video deck's remote control: play and reverse play,\n"
    "7x wind, a shuttle ring and a jog dial for frame-exact work, A-B section repeat and frame\n"
    "capture. Every frame is exact and steps are instant in both directions.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pulseaudio | pipewire-pulse")
set(CPACK_STRIP_FILES ON)
include(CPack)
