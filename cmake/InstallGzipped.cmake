# Run by `cmake --install`: installs ktx_file compressed into ktx_destination, with @SAMPLEDIR@,
# @DOCDIR@ and @BINDIR@ in it replaced by the install's sample, documentation and program
# directories (prefix of this install, not of the build).
foreach(var ktx_destination ktx_sampledir ktx_docdir ktx_bindir)
  if(NOT IS_ABSOLUTE "${${var}}")
    set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
  endif()
endforeach()
get_filename_component(name "${ktx_file}" NAME)
file(READ "${ktx_file}" text)
string(REPLACE "@SAMPLEDIR@" "${ktx_sampledir}" text "${text}")
string(REPLACE "@DOCDIR@" "${ktx_docdir}" text "${text}")
string(REPLACE "@BINDIR@" "${ktx_bindir}" text "${text}")
file(MAKE_DIRECTORY "${ktx_work}")
file(WRITE "${ktx_work}/${name}" "${text}")
# -n: no name or time stamp in the header, so the same page gives the same bytes.
execute_process(COMMAND gzip -9nf "${ktx_work}/${name}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip -9n ${ktx_work}/${name} failed: ${status}")
endif()
file(INSTALL DESTINATION "${ktx_destination}" TYPE FILE FILES "${ktx_work}/${name}.gz")
