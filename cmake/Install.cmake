# What `cmake --install` and the package put where: the three programs, their manual pages, the README,
# the copyright and the sample installation, which a user copies somewhere writable to try a report.
# `cmake --build BUILD --target uninstall` undoes the last `cmake --install` of BUILD.
include(GNUInstallDirs)

# Manual pages, installed compressed; @DOCDIR@ in a page becomes the documentation directory of
# the install, so a page names the paths where this install put things.
set(KTX_MAN_PAGES ${PROJECT_SOURCE_DIR}/docs/ktxlst.1 ${PROJECT_SOURCE_DIR}/docs/ktxidx.1
    ${PROJECT_SOURCE_DIR}/docs/ktxpdf.1)

# Directories the install may create; the uninstall removes those that it created and are empty.
set(ktx_install_dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1
    ${CMAKE_INSTALL_DOCDIR}/sample)
install(CODE "set(ktx_install_dirs \"${ktx_install_dirs}\")
  set(ktx_record \"${CMAKE_BINARY_DIR}/install_record.txt\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/RecordInstall.cmake\")")

install(TARGETS ktxlst ktxidx ktxpdf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Built by the sample_installation target (tests/CMakeLists.txt), which is part of every build.
install(FILES ${CMAKE_BINARY_DIR}/sample/KTXMAPDB.BIN ${CMAKE_BINARY_DIR}/sample/KTXSETUP.DAT
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/sample)

# FILE compressed (gzip -9n) into DESTINATION at install time, after @DOCDIR@ is filled in;
# respects --prefix and DESTDIR. COMPONENT deb: only in the Debian package.
function(ktx_install_gzipped file destination)
  cmake_parse_arguments(ARG "" "COMPONENT" "" ${ARGN})
  set(where "")
  if(ARG_COMPONENT)
    set(where COMPONENT ${ARG_COMPONENT} EXCLUDE_FROM_ALL)
  endif()
  install(CODE "set(ktx_file \"${file}\")
    set(ktx_destination \"${destination}\")
    set(ktx_docdir \"${CMAKE_INSTALL_DOCDIR}\")
    set(ktx_work \"${CMAKE_BINARY_DIR}/gzipped\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallGzipped.cmake\")" ${where})
endfunction()

foreach(page IN LISTS KTX_MAN_PAGES)
  string(REGEX MATCH "[0-9]$" section ${page})
  ktx_install_gzipped(${page} ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DKTX_BINARY_DIR=${CMAKE_BINARY_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing what cmake --install put in place")
