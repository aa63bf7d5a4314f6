# The layer order, enforced by the build rather than by review.
#
# Calls: for each layer library, a small program links every object of that library (whole
# archive) against the layers below it and nothing else. A static library only pulls the
# objects someone asks for, so without this a call from a low layer to a high one would link
# happily inside the game, where the high layer happens to be present; here it is an undefined
# reference and the build stops, naming the symbol.
#
# Includes: scripts/layer-check.sh runs as a build step over src/ whenever a source changes, so
# an include that points up fails the build too (and the CTest LayerCheck reports the same).
#
# The web build leaves both out: its layers are the same sources, checked by the desktop build.

# The app is the top layer (only main is above it), so it has nothing to check.
set(FORTLINK_LAYERS fortlink_engine_base fortlink_engine fortlink_engine_sdl fortlink_persistence
  fortlink_match_core fortlink_boardart fortlink_presentation fortlink_services fortlink_screens fortlink_matchscreen
  fortlink_tutorial)

set(FORTLINK_LAYER_MAIN ${CMAKE_BINARY_DIR}/layer-check-main.cpp)
file(WRITE ${FORTLINK_LAYER_MAIN}.in "int main() { return 0; }\n")
configure_file(${FORTLINK_LAYER_MAIN}.in ${FORTLINK_LAYER_MAIN} COPYONLY)

set(FORTLINK_LAYER_LINKS)
foreach(layer ${FORTLINK_LAYERS})
  set(check ${layer}_links_down)
  add_executable(${check} EXCLUDE_FROM_ALL ${FORTLINK_LAYER_MAIN})
  target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
  # Only the link's verdict matters: leaving the debug sections out makes it several times faster.
  target_link_options(${check} PRIVATE -Wl,--strip-debug)
  list(APPEND FORTLINK_LAYER_LINKS ${check})
endforeach()

file(GLOB_RECURSE FORTLINK_LAYER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
set(FORTLINK_INCLUDE_STAMP ${CMAKE_BINARY_DIR}/layer-includes.stamp)
add_custom_command(OUTPUT ${FORTLINK_INCLUDE_STAMP}
  COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/layer-check.sh ${CMAKE_SOURCE_DIR}/src
  COMMAND ${CMAKE_COMMAND} -E touch ${FORTLINK_INCLUDE_STAMP}
  DEPENDS ${FORTLINK_LAYER_SOURCES} ${CMAKE_SOURCE_DIR}/scripts/layer-check.sh
  COMMENT "Checking that no include points up a layer" VERBATIM)

add_custom_target(layer_checks ALL DEPENDS ${FORTLINK_INCLUDE_STAMP} ${FORTLINK_LAYER_LINKS})
