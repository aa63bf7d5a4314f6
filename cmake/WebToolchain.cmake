# Toolchain of the web build: Debian's emscripten, run with the writable cache and config that
# scripts/web-deps.sh made beside the libraries it built. The folder is named by the hash of that
# script, so this file finds the same one the script built (and says how to build it if missing).
get_filename_component(_fortlink_source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(SHA256 "${_fortlink_source}/scripts/web-deps.sh" _fortlink_recipe)
string(SUBSTRING "${_fortlink_recipe}" 0 16 _fortlink_recipe)
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_fortlink_cache "$ENV{XDG_CACHE_HOME}")
else()
  set(_fortlink_cache "$ENV{HOME}/.cache")
endif()
# Not a cache entry: a folder configured before the recipe changed must follow it to the new one.
set(FORTLINK_WEB_ROOT "${_fortlink_cache}/fortlink-web/${_fortlink_recipe}")
if(NOT EXISTS "${FORTLINK_WEB_ROOT}/done")
  message(FATAL_ERROR "The web build's libraries are not built for this recipe (${FORTLINK_WEB_ROOT}); "
    "run scripts/web-deps.sh first (./scripts/web.sh does it).")
endif()

# Every emcc the build starts reads this config: the cache there is writable, so system library
# variants the link asks for can be built; Debian's own is frozen.
set(ENV{EM_CONFIG} "${FORTLINK_WEB_ROOT}/emscripten.config")
set(ENV{NODE_PATH} "/usr/share/nodejs")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# The compile and link steps run from the build tool, which does not see the variables above.
set(_fortlink_env ${CMAKE_COMMAND} -E env "EM_CONFIG=${FORTLINK_WEB_ROOT}/emscripten.config"
  "NODE_PATH=/usr/share/nodejs")
set(CMAKE_C_COMPILER_LAUNCHER ${_fortlink_env})
set(CMAKE_CXX_COMPILER_LAUNCHER ${_fortlink_env})
set(CMAKE_C_LINKER_LAUNCHER ${_fortlink_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${_fortlink_env})
