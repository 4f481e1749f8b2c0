# Run by `cmake --install`: installs the manual page ktx_file compressed into ktx_destination.
# The build made it for the configured prefix (ktx_built, naming ktx_built_prefix's paths); an
# install to another prefix makes it again in place, naming that prefix's paths. Neither writes
# anything in the build tree.
foreach(var ktx_destination ktx_sampledir ktx_docdir ktx_bindir)
  if(NOT IS_ABSOLUTE "${${var}}")
    set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
  endif()
endforeach()
if(CMAKE_INSTALL_PREFIX STREQUAL ktx_built_prefix)
  file(INSTALL DESTINATION "${ktx_destination}" TYPE FILE FILES "${ktx_built}")
  return()
endif()
get_filename_component(name "${ktx_built}" NAME)
set(page "${ktx_destination}/${name}")
message(STATUS "Installing: $ENV{DESTDIR}${page}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${ktx_destination}")
set(ktx_output "$ENV{DESTDIR}${page}")
include("${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake")
file(CHMOD "$ENV{DESTDIR}${page}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# As file(INSTALL) does (without DESTDIR), so that the uninstall removes it.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${page}")
