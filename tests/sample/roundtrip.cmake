# Sample round trip: building the sample CSV and dumping the index gives the CSV back with the
# order columns added, building the dump gives the same bytes, and a faulty CSV writes nothing.
# Run as: cmake -DKTXIDX=... -DCSV=... -DWORK=... -P roundtrip.cmake
foreach(var KTXIDX CSV WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "roundtrip.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(ktxidx_ok)
  execute_process(COMMAND "${KTXIDX}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ktxidx ${ARGN} failed (${rc}): ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Comment lines go; a leading newline lets the first line be matched like the others.
function(without_comments text result)
  string(REGEX REPLACE "\n#[^\n]*" "" text "\n${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

ktxidx_ok(build "${CSV}" "${WORK}/a.bin")
ktxidx_ok(dump "${WORK}/a.bin")
set(dump "${out}")
file(WRITE "${WORK}/a.csv" "${dump}")

if(NOT dump MATCHES "^#display_class,64,VGA\n#map_count,([0-9]+)\n#record_count,([0-9]+)\nmap_number,")
  message(FATAL_ERROR "unexpected dump header:\n${dump}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2 OR CMAKE_MATCH_1 LESS 100)
  message(FATAL_ERROR "map count ${CMAKE_MATCH_1}, record count ${CMAKE_MATCH_2}")
endif()

file(READ "${CSV}" csv)
without_comments("${csv}" expected)
without_comments("${dump}" got)
string(REGEX REPLACE ",[^,\n]*,[^,\n]*\n" "\n" got "${got}")  # the two order columns
if(NOT got STREQUAL expected)
  file(WRITE "${WORK}/expected.csv" "${expected}")
  file(WRITE "${WORK}/got.csv" "${got}")
  message(FATAL_ERROR "the dump differs from the CSV: compare ${WORK}/expected.csv and got.csv")
endif()

ktxidx_ok(build "${WORK}/a.csv" "${WORK}/b.bin")
file(SHA256 "${WORK}/a.bin" first)
file(SHA256 "${WORK}/b.bin" second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "building the dump gave other bytes")
endif()

# A fault on line 3: nothing is written, an existing index is left as it was.
file(WRITE "${WORK}/bad.csv"
     "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,"
     "centre_lat,centre_lon\n1,1,1,1,1,1,0,L,Good,0,0\n2,1,1,1,1,1,0,L,Bad,0,east\n")
foreach(target c.bin a.bin)
  execute_process(COMMAND "${KTXIDX}" build "${WORK}/bad.csv" "${WORK}/${target}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "bad.csv:3: centre longitude")
    message(FATAL_ERROR "a faulty CSV gave status ${rc} and: ${err}")
  endif()
endforeach()
file(SHA256 "${WORK}/a.bin" after)
if(EXISTS "${WORK}/c.bin" OR EXISTS "${WORK}/a.bin.ktxidx-tmp" OR NOT after STREQUAL first)
  message(FATAL_ERROR "a faulty CSV left a file behind or changed the index")
endif()
message(STATUS "sample round trip: ok")
