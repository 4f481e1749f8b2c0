# The Debian package (`cpack -G DEB` in a build tree): installs under /usr what Install.cmake lists.
set(KTX_PACKAGE_MAINTAINER "ktxlst maintainers <maintainers@ktxlst.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ktxlst)
set(CPACK_PACKAGE_CONTACT "${KTX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "map catalogue reporter for Kartolux map installations")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary in front of this as the first line of the field.
set(CPACK_PACKAGE_DESCRIPTION
    "ktxlst lists and prints the map catalogue of a Kartolux map installation in
the 80 x 25 yellow-on-blue dialogue of the DOS original, in any ANSI terminal.
It reads the same binary map index files and writes the same reports, byte for
byte, to KTXLST.TXT or to an HP PCL laser or Epson ESC/P printer.
.
ktxidx dumps a map index as CSV and builds one from a CSV of maps.
.
ktxpdf renders the laser and Epson printer streams to PDF and PNG pages, as
those printers printed them, for printing on any printer today.")
# lp feeds a print queue when KTX_LPT1 names a command.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client | lpr")

# dpkg-shlibdeps (with file) reads the libraries the programs need and adds them to what is
# named here; without them name them here. ktxpdf sets every page in DejaVu Sans Mono, ktxidx
# its pictures in DejaVu Sans.
find_program(KTX_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(KTX_FILE file)
if(KTX_DPKG_SHLIBDEPS AND KTX_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libcairo2, libfreetype6, libfontconfig1, fonts-dejavu-core")
endif()

# The Debian package's own files: its changelog and the one lintian override a package built
# outside Debian needs (its first upload closes no bug report).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
               ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
ktx_install_gzipped(${CMAKE_BINARY_DIR}/packaging/changelog.Debian ${CMAKE_INSTALL_DOCDIR}
                    COMPONENT deb)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ktxlst
        COMPONENT deb EXCLUDE_FROM_ALL)

# The package holds the install rules without a component, and the deb component. Named
# components, not ALL, so that packaging leaves the install_manifest.txt of `cmake --install`
# (which the uninstall target reads) alone.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};ktxlst;Unspecified;/;${CMAKE_BINARY_DIR};ktxlst;deb;/")

include(CPack)
