# What `cmake --install` and the Debian package put where: the three programs, their manual pages
# and bash completions, the README, the copyright, the sample installation (which a user copies
# somewhere writable to try a report) and the CSV it is built from, and the data files the
# programs read (data/, found beside them as share/ktxlst/NAME).
# `cmake --build BUILD --target uninstall` undoes the last `cmake --install` of BUILD.
include(GNUInstallDirs)

# Nothing may need the documentation directory to work, so the sample lives in the data directory.
set(KTX_SAMPLE_DIR_INSTALL ${CMAKE_INSTALL_DATADIR}/ktxlst/sample)
set(KTX_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Manual pages, installed compressed; @SAMPLEDIR@, @DOCDIR@ and @BINDIR@ in a page become the
# sample's, the documentation's and the programs' directories of the install, so a page names the
# paths where this install put things.
set(KTX_MAN_PAGES ${PROJECT_SOURCE_DIR}/docs/ktxlst.1 ${PROJECT_SOURCE_DIR}/docs/ktxidx.1
    ${PROJECT_SOURCE_DIR}/docs/ktxpdf.1)

# Directories the install may create; the uninstall removes those that it created and are empty.
set(ktx_install_dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1
    ${CMAKE_INSTALL_DOCDIR}/examples ${KTX_SAMPLE_DIR_INSTALL} ${KTX_COMPLETIONS_DIR})
install(CODE "set(ktx_install_dirs \"${ktx_install_dirs}\")
  set(ktx_record \"${CMAKE_BINARY_DIR}/install_record.txt\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/RecordInstall.cmake\")")

install(TARGETS ktxlst ktxidx ktxpdf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/tests/sample/maps.csv
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# Built by the sample_installation target (tests/CMakeLists.txt), which is part of every build.
install(FILES ${CMAKE_BINARY_DIR}/sample/KTXMAPDB.BIN ${CMAKE_BINARY_DIR}/sample/KTXSETUP.DAT
        DESTINATION ${KTX_SAMPLE_DIR_INSTALL})
install(FILES ${KTX_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/ktxlst)
foreach(program ktxlst ktxidx ktxpdf)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/${program}
          DESTINATION ${KTX_COMPLETIONS_DIR})
endforeach()

# The manual pages, compressed at build time into ${CMAKE_BINARY_DIR}/man for the configured
# prefix; an install to another prefix (--prefix) makes them again in place for its own paths.
function(ktx_install_gzipped file destination)
  get_filename_component(name "${file}" NAME)
  set(built ${CMAKE_BINARY_DIR}/man/${name}.gz)
  set(paths -Dktx_sampledir=${CMAKE_INSTALL_FULL_DATADIR}/ktxlst/sample
      -Dktx_docdir=${CMAKE_INSTALL_FULL_DOCDIR} -Dktx_bindir=${CMAKE_INSTALL_FULL_BINDIR})
  add_custom_command(
    OUTPUT ${built}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -Dktx_file=${file} -Dktx_output=${built} ${paths}
            -P ${PROJECT_SOURCE_DIR}/cmake/ManualPage.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/ManualPage.cmake
    COMMENT "Compressing the manual page ${name}")
  add_custom_target(manual_page_${name} ALL DEPENDS ${built})
  install(CODE "set(ktx_file \"${file}\")
    set(ktx_built \"${built}\")
    set(ktx_built_prefix \"${CMAKE_INSTALL_PREFIX}\")
    set(ktx_destination \"${destination}\")
    set(ktx_sampledir \"${KTX_SAMPLE_DIR_INSTALL}\")
    set(ktx_docdir \"${CMAKE_INSTALL_DOCDIR}\")
    set(ktx_bindir \"${CMAKE_INSTALL_BINDIR}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallGzipped.cmake\")")
endfunction()

foreach(page IN LISTS KTX_MAN_PAGES)
  string(REGEX MATCH "[0-9]$" section ${page})
  ktx_install_gzipped(${page} ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DKTX_BINARY_DIR=${CMAKE_BINARY_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing what cmake --install put in place")
