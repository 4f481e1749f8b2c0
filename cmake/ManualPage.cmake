# Makes the compressed manual page ktx_output (gzip -9n) from the page ktx_file, with @SAMPLEDIR@,
# @DOCDIR@ and @BINDIR@ in it replaced by ktx_sampledir, ktx_docdir and ktx_bindir (absolute).
# Run at build time for the configured prefix, and by an install to another prefix.
set(script "")
foreach(pair "SAMPLEDIR;${ktx_sampledir}" "DOCDIR;${ktx_docdir}" "BINDIR;${ktx_bindir}")
  list(GET pair 0 name)
  list(GET pair 1 value)
  # What sed's replacement would read as its own: the backslash, the match and the delimiter.
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "&" "\\&" value "${value}")
  string(REPLACE "|" "\\|" value "${value}")
  string(APPEND script "s|@${name}@|${value}|g;")
endforeach()
# Straight into place through a pipe, so that nothing but the page itself is written there.
# -n: no name or time stamp in the header, so the same page gives the same bytes.
execute_process(COMMAND sed -e "${script}" "${ktx_file}"
                COMMAND gzip -9n
                OUTPUT_FILE "${ktx_output}"
                RESULTS_VARIABLE statuses)
foreach(status IN LISTS statuses)
  if(NOT status EQUAL 0)
    file(REMOVE "${ktx_output}")
    message(FATAL_ERROR "making ${ktx_output} from ${ktx_file} failed: ${statuses}")
  endif()
endforeach()
