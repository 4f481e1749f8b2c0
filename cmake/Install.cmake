# What `cmake --install` and the package put where: the three programs, their manual pages, the
# README and the sample installation, which a user copies somewhere writable to try a report.
include(GNUInstallDirs)

install(TARGETS ktxlst ktxidx ktxpdf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/ktxlst.1 ${PROJECT_SOURCE_DIR}/docs/ktxidx.1
              ${PROJECT_SOURCE_DIR}/docs/ktxpdf.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Built by the sample_installation target (tests/CMakeLists.txt), which is part of every build.
install(FILES ${CMAKE_BINARY_DIR}/sample/KTXMAPDB.BIN ${CMAKE_BINARY_DIR}/sample/KTXSETUP.DAT
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/sample)
