# One static library per folder from its sources, and (with KTX_TESTS) one test program from its
# *_test.cpp files.

# A library's headers are found only through its own include directory, which holds links to
# that folder's headers alone, so a library can include only what it links: an include from a
# lower layer up into a higher one names a file that is not there, and fails to compile.
function(ktx_expose_headers target scope)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

function(ktx_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  list(REMOVE_ITEM sources ${tests})
  list(FILTER sources EXCLUDE REGEX "/main[^/]*\\.cpp$")
  if(sources)
    add_library(ktx_${name} STATIC ${sources})
    target_link_libraries(ktx_${name} PUBLIC ${ARG_DEPS})
    ktx_expose_headers(ktx_${name} PUBLIC)
  else()
    add_library(ktx_${name} INTERFACE)
    target_link_libraries(ktx_${name} INTERFACE ${ARG_DEPS})
    ktx_expose_headers(ktx_${name} INTERFACE)
  endif()
  if(tests AND KTX_TESTS)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ktx_${name} ktx_testing GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name}_tests WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

# A program: its folder's library (as ktx_module, from everything but main.cpp) and build/NAME
# from main.cpp, reporting the project's version (KTX_VERSION, for the library's --version text
# too). The C++ runtime is linked in under GNU without the sanitizers: the dynamic loader's
# relocation of libstdc++ would otherwise be a good part of a short run's time.
function(ktx_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  ktx_module(${name} DEPS ${ARG_DEPS})
  target_compile_definitions(ktx_${name} PUBLIC KTX_VERSION="${PROJECT_VERSION}")
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ktx_${name})
  # Beside one another, so that every program of the build is build/NAME.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT KTX_SANITIZE)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
