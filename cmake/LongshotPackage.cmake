# A Debian package of the install (scripts/package builds it): the files of LongshotInstall.cmake
# under /usr, stripped, its library dependencies worked out by dpkg-shlibdeps from what the
# program links. The font is read at run time, so it is named by hand.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME longshot)
set(CPACK_PACKAGE_VENDOR "Longshot")
set(CPACK_PACKAGE_CONTACT "Longshot maintainers <maintainers@users.noreply.c-seed-1b9dec18.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sniper action game: cover a squad from a helicopter")
set(CPACK_PACKAGE_DESCRIPTION
  "Ride a helicopter above the fight and cover a squad of soldiers with a sniper rifle: raise\n"
  "the scope, aim for the head and let a real bullet fly, sometimes followed by a slow-motion\n"
  "bullet camera. Between levels merge rifle parts and upgrade the squad's cards.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
