# The web build's own choices, in one place: where its libraries come from, how the program is
# linked for the browser, and how the site folder (build-web/site/) is put together. Included by
# the top CMakeLists.txt when the toolchain is emscripten (the `web` preset).

set(FORTLINK_WEB_PREFIX "${FORTLINK_WEB_ROOT}/prefix")
set(_web_lib "${FORTLINK_WEB_PREFIX}/lib")

# The libraries are imported under the names the desktop build finds them by, so every layer links
# the same names on both platforms. Static archives are named by path: the short forms
# (-lSDL2_mixer) make emcc reach for its own download ports instead.
function(_fortlink_web_import name includes libs)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()
_fortlink_web_import(PkgConfig::SDL2 "${FORTLINK_WEB_PREFIX}/include/SDL2;${FORTLINK_WEB_PREFIX}/include"
  "${_web_lib}/libSDL2_mixer.a;${_web_lib}/libSDL2_ttf.a;${_web_lib}/libfreetype.a;${_web_lib}/libSDL2_image.a;${_web_lib}/libpng16.a;${_web_lib}/libz.a;${_web_lib}/libSDL2.a")
_fortlink_web_import(PkgConfig::SQLITE3 "${FORTLINK_WEB_PREFIX}/include" "${_web_lib}/libsqlite3.a")
# HMAC-SHA512 comes from mbedtls here (the desktop's libcrypto is far larger in a page).
_fortlink_web_import(Fortlink::Crypto "${FORTLINK_WEB_PREFIX}/include" "${_web_lib}/libmbedcrypto.a")
_fortlink_web_import(nlohmann_json::nlohmann_json "${FORTLINK_WEB_PREFIX}/include" "")
_fortlink_web_import(PkgConfig::QRENCODE "${FORTLINK_WEB_PREFIX}/include" "${_web_lib}/libqrencode.a")
# The board painter's cairo: only its worker program links it (see fortlink_web_painter).
_fortlink_web_import(PkgConfig::BOARDART_CAIRO "${FORTLINK_WEB_PREFIX}/include/cairo;${FORTLINK_WEB_PREFIX}/include/pixman-1"
  "${_web_lib}/libcairo.a;${_web_lib}/libpixman-1.a")

# C++ exceptions as the browser's own wasm exceptions: the game catches a few (JSON parsing,
# faulty record keys), and the JavaScript-based kind makes the program larger and slower.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Where the program finds its resources and the player's documents inside the page's file system.
set(FORTLINK_WEB_RESOURCES "/resources")

# The page's entry points into the program (see src/engine/web/Page.cpp) and what the
# page's script uses of the runtime.
set(FORTLINK_WEB_EXPORTS _main _malloc _free _fortlink_command _fortlink_page_point _fortlink_page_hidden
  _fortlink_back _fortlink_frame_ms)
list(JOIN FORTLINK_WEB_EXPORTS "," _web_exports)

# Options whose values hold `$` or brackets go through a response file: CMake and Ninja quoting
# does not carry them to emcc intact.
set(FORTLINK_WEB_LINK_RSP "${CMAKE_BINARY_DIR}/web-link.rsp")
# The program links again when the file changes, so it is only written when its text does: every
# configure (each ./scripts/web.sh) rewrote it and cost a whole link.
file(WRITE "${FORTLINK_WEB_LINK_RSP}.new"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n"
  "-sEXPORTED_FUNCTIONS=[${_web_exports}]\n"
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"cwrap\",\"FS\",\"UTF8ToString\",\"FS_createPath\",\"FS_createDataFile\",\"FS_createPreloadedFile\",\"addRunDependency\",\"removeRunDependency\"]\n")
file(COPY_FILE "${FORTLINK_WEB_LINK_RSP}.new" "${FORTLINK_WEB_LINK_RSP}" ONLY_IF_DIFFERENT)

# Links the program for the page: one pass per browser frame (no ASYNCIFY), growing memory for
# the picture sheets, IndexedDB for the documents folder, the core resources preloaded.
function(fortlink_web_program target)
  # The page's side of src/engine/web, as JavaScript libraries: kept out of the C++ files, where
  # the formatter would take the script for C++.
  set(_libraries documents.js fetch.js page.js)
  list(TRANSFORM _libraries PREPEND "${CMAKE_SOURCE_DIR}/src/engine/web/")
  list(APPEND _libraries "${CMAKE_SOURCE_DIR}/src/boardart/web/painter.js")
  set(_library_options ${_libraries})
  list(TRANSFORM _library_options PREPEND "--js-library=")
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${FORTLINK_WEB_LINK_RSP};${_libraries}")
  target_link_options(${target} PRIVATE
    "@${FORTLINK_WEB_LINK_RSP}"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
    -lidbfs.js -lwebsocket.js ${_library_options})
endfunction()

# The board painter as a program of its own (src/boardart/web/PainterWorker.cpp), run by the
# page in a worker (site/painter-worker.js): the game's first load does not carry cairo, and no
# frame of the game waits for a painting. Built for speed rather than size (-O2): it is fetched
# only when a generated board is first asked for.
function(fortlink_web_painter target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_compile_options(${target} PRIVATE -O2)
  target_link_options(${target} PRIVATE -O2 -sENVIRONMENT=worker -sMODULARIZE=1 -sEXPORT_NAME=FortlinkPainter
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sFILESYSTEM=0
    "-sEXPORTED_FUNCTIONS=[_fortlink_painter_begin,_fortlink_painter_step,_fortlink_painter_pixels]")
endfunction()

# The native build whose generated resources (art, sound) and page icons the site is made from:
# the generators are native programs, run by that build (./scripts/web.sh builds it first).
set(FORTLINK_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "The native build the web site takes its resources from")
set(FORTLINK_WEB_SITE "${CMAKE_BINARY_DIR}/site")

# build-web/site/: index.html and everything it loads. Put together on every build (the
# resources come from another build tree); pictures already made light are kept by content.
function(fortlink_web_site target)
  add_custom_target(web_site ALL
    COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/web-site.sh ${FORTLINK_NATIVE_BUILD}/resources
      ${FORTLINK_NATIVE_BUILD}/icons/page $<TARGET_FILE_DIR:${target}> ${FORTLINK_WEB_SITE} ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/site-work
    DEPENDS ${target} fortlink-painter
    COMMENT "Putting the web site together in ${FORTLINK_WEB_SITE}" VERBATIM)
endfunction()
