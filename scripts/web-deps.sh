#!/usr/bin/env bash
# Builds the libraries of the web build once, from Debian's source packages, with Debian's
# emscripten, into ${XDG_CACHE_HOME:-~/.cache}/fortlink-web/<recipe hash>/. The hash is that of
# this file, so changing a version or a flag here builds a fresh prefix beside the old one; the
# web toolchain (cmake/WebToolchain.cmake) finds the same folder by the same hash.
#
#   scripts/web-deps.sh            install what is missing, then build the prefix unless it is there
#   scripts/web-deps.sh --root     print the folder this recipe builds into, and nothing else
#   scripts/web-deps.sh --no-install   build without calling apt-get install (CI images, tests)
#
# Nothing under /etc changes: the source packages come through a private APT_CONFIG whose only
# list is a deb-src line for the archive the machine already installs from.
set -euo pipefail
cd "$(dirname "$0")/.."

HERE="$PWD/scripts/web-deps.sh"
HERE_DIR="$PWD/scripts"
HASH="$(sha256sum "$HERE" | cut -c1-16)"
ROOT="${XDG_CACHE_HOME:-$HOME/.cache}/fortlink-web/$HASH"
if [ "${1:-}" = "--root" ]; then echo "$ROOT"; exit 0; fi
INSTALL=1
[ "${1:-}" = "--no-install" ] && INSTALL=0

# The pinned source packages. The security archive is not offered as sources on every mirror,
# so the versions are those of the stable release itself.
SOURCES=(
  zlib=1:1.2.13.dfsg-1
  libpng1.6=1.6.39-2+deb12u5
  libsdl2=2.26.5+dfsg-1
  libsdl2-image=2.6.3+dfsg-1
  freetype=2.12.1+dfsg-5+deb12u4
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
  sqlite3=3.40.1-2+deb12u2
  mbedtls=2.28.3-1
)
# The board painter's cairo (image surface only) and its pixman, and the lobby's QR code library.
# Only pixman's and qrencode's tarballs are taken: the archive's mirrors do not all keep their
# Debian diffs, which only package them (apt checks the tarball against the signed index).
SOURCES_TAR_ONLY=(
  pixman=0.42.2-1
  qrencode=4.1.1-1
)
SOURCES+=(
  cairo=1.16.0-7
)
ARCHIVE="http://deb.debian.org/debian"
SUITE="bookworm"
KEYRING="/usr/share/keyrings/debian-archive-keyring.gpg"

# Debian packages the web build needs: the compiler, the browser the tests drive, the tools that
# unpack source packages and make the smaller web pictures.
PACKAGES=(emscripten chromium dpkg-dev xz-utils tcl ninja-build pngquant ca-certificates)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # node and npm may come from another vendor's nodejs package that already carries npm; Debian's
  # npm package cannot be installed beside it, so only a machine without them gets Debian's.
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "web-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  echo "web-deps: installing ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

[ "$INSTALL" = 1 ] && install_missing

if [ -f "$ROOT/done" ]; then
  echo "web-deps: libraries ready in $ROOT"
  exit 0
fi

JOBS="${WEB_DEPS_JOBS:-$(nproc)}"
mkdir -p "$(dirname "$ROOT")"
# Two builds of the same recipe at once would write the same files: the second waits.
exec 9> "$ROOT.lock"
flock 9
if [ -f "$ROOT/done" ]; then echo "web-deps: libraries ready in $ROOT"; exit 0; fi
rm -rf "$ROOT"  # what an interrupted build left
mkdir -p "$ROOT"/{apt/lists/partial,apt/cache/archives/partial,apt/parts,src,build,logs,prefix/include,prefix/lib}
P="$ROOT/prefix"
START=$(date +%s)
echo "web-deps: building into $ROOT with $JOBS jobs (logs in $ROOT/logs)"

# --- emscripten: a writable cache and config beside the prefix --------------------------------
# Debian's emscripten freezes its cache under /usr/share, yet the link needs system library
# variants that are only built into the cache on first use.
EMROOT=/usr/share/emscripten
cp -a "$EMROOT/cache" "$ROOT/emcache"
chmod -R u+w "$ROOT/emcache"
export EM_CONFIG="$ROOT/emscripten.config"
{
  sed -e "s|^FROZEN_CACHE = .*|FROZEN_CACHE = False|" "$EMROOT/.emscripten"
  echo; echo "CACHE = '$ROOT/emcache'"
  # The compiler's JS passes need acorn, which Debian keeps in its own node module folder; a
  # nodejs from another vendor does not look there by itself.
  echo "import os"
  echo "os.environ.setdefault('NODE_PATH', '/usr/share/nodejs')"
} > "$EM_CONFIG"
export NODE_PATH=/usr/share/nodejs

# --- sources -----------------------------------------------------------------------------------
cat > "$ROOT/apt/sources.list" <<EOF
deb-src [signed-by=$KEYRING] $ARCHIVE $SUITE main
EOF
cat > "$ROOT/apt/apt.conf" <<EOF
Dir::Etc::SourceList "$ROOT/apt/sources.list";
Dir::Etc::SourceParts "$ROOT/apt/parts";
Dir::State::Lists "$ROOT/apt/lists";
Dir::Cache "$ROOT/apt/cache";
APT::Sandbox::User "$(id -un)";
EOF
export APT_CONFIG="$ROOT/apt/apt.conf"
echo "web-deps: fetching ${#SOURCES[@]} source packages"
apt-get update -qq > "$ROOT/logs/apt-update.log" 2>&1
(cd "$ROOT/src" && apt-get source -qq "${SOURCES[@]}" > "$ROOT/logs/apt-source.log" 2>&1 &&
  apt-get source -qq --tar-only "${SOURCES_TAR_ONLY[@]}" >> "$ROOT/logs/apt-source.log" 2>&1 &&
  for n in "${SOURCES_TAR_ONLY[@]%%=*}"; do tar xf "$n"_*.orig.tar.*; done) || {
  echo "web-deps: a pinned source package is not offered by $ARCHIVE $SUITE (see $ROOT/logs/apt-source.log); update the pins" >&2; exit 1; }
unset APT_CONFIG
srcdir() { local d; d=$(ls -d "$ROOT/src/$1"-[0-9]*/ | head -1); echo "${d%/}"; }

# --- builds ------------------------------------------------------------------------------------
# The libraries the game's program links are built for size: they are two thirds of what a phone
# downloads before the menu (-Oz against -O2: 94 KB less of it compressed, the menu half a second
# sooner on a slow link). The board painter's (pixman, cairo) stay built for speed: it paints in a
# worker, after the menu.
CFLAGS_WEB="-Oz"
CFLAGS_PAINTER="-O2"
fail() { echo "web-deps: $1 failed, see $ROOT/logs/$1.log" >&2; return 1; }

cmake_lib() {  # name source-dir cmake-args...
  local name=$1 src=$2 log="$ROOT/logs/$1.log"; shift 2
  echo "web-deps: $name"
  { emcmake cmake -S "$src" -B "$ROOT/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_FIND_ROOT_PATH="$P" -DCMAKE_PREFIX_PATH="$P" \
      -DCMAKE_C_FLAGS="$CFLAGS_WEB" -DBUILD_SHARED_LIBS=OFF "$@" > "$log" 2>&1 &&
    cmake --build "$ROOT/build/$name" -j"$JOBS" >> "$log" 2>&1 &&
    cmake --install "$ROOT/build/$name" >> "$log" 2>&1; } || fail "$name"
}

build_zlib() {
  echo "web-deps: zlib"
  local s; s=$(srcdir zlib)
  (cd "$s" && CFLAGS="$CFLAGS_WEB" emconfigure ./configure --static --prefix="$P" && emmake make -j"$JOBS" libz.a \
     && emmake make install) > "$ROOT/logs/zlib.log" 2>&1 || fail zlib
}

build_png() {
  cmake_lib libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF \
    -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include" -DM_LIBRARY=
}

build_freetype() {
  cmake_lib freetype "$(srcdir freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include"
}

build_sdl2() {
  cmake_lib SDL2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
}

sdl_args() { echo "-DSDL2_DIR=$P/lib/cmake/SDL2"; }

build_sdl2_image() {
  cmake_lib SDL2_image "$(srcdir libsdl2-image)" $(sdl_args) -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DPNG_LIBRARY="$P/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$P/include" \
    -DZLIB_LIBRARY="$P/lib/libz.a" -DZLIB_INCLUDE_DIR="$P/include"
}

build_sdl2_ttf() {
  cmake_lib SDL2_ttf "$(srcdir libsdl2-ttf)" $(sdl_args) -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_LIBRARY="$P/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$P/include/freetype2" -DFREETYPE_INCLUDE_DIR_ft2build="$P/include/freetype2" \
    -DFREETYPE_INCLUDE_DIR_freetype2="$P/include/freetype2"
}

build_sdl2_mixer() {
  cmake_lib SDL2_mixer "$(srcdir libsdl2-mixer)" $(sdl_args) -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}

build_sqlite() {
  # Debian ships SQLite's full tree; its single-file form is generated by native tools first.
  echo "web-deps: sqlite"
  local s; s=$(srcdir sqlite3) b="$ROOT/build/sqlite"
  mkdir -p "$b"
  ( cd "$b" && "$s/configure" --disable-tcl --disable-readline > /dev/null && make -j"$JOBS" sqlite3.c \
    && emcc $CFLAGS_WEB -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
         -c sqlite3.c -o sqlite3.o \
    && emar rcs "$P/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$P/include/" ) > "$ROOT/logs/sqlite.log" 2>&1 || fail sqlite
}

build_mbedtls() {
  cmake_lib mbedtls "$(srcdir mbedtls)" -DENABLE_PROGRAMS=OFF -DENABLE_TESTING=OFF \
    -DUSE_SHARED_MBEDTLS_LIBRARY=OFF -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DMBEDTLS_FATAL_WARNINGS=OFF
}

# --- libqrencode: the lobby's QR code of the join address ---------------------------------------
build_qrencode() {
  # The page has one thread, and the command-line tool (PNG output) is not wanted.
  cmake_lib qrencode "$(srcdir qrencode)" -DWITH_TOOLS=NO -DWITH_TESTS=NO -DWITHOUT_PNG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON -DCMAKE_DISABLE_FIND_PACKAGE_Iconv=ON
}

# --- the board painter's cairo -------------------------------------------------------------------
# pixman without its SIMD paths (the browser runs none of them) and cairo with the image surface
# alone: no font, PNG, X, GL, PDF, PS, SVG or script backends, one thread (no mutexes). Cairo's
# own config.sub predates emscripten, so pixman's newer one serves both. The patch gives the
# spline callbacks the type they are called through: WebAssembly traps on a call through a
# function pointer cast to another type, which the desktop's ABI lets pass.
CAIRO_DISABLED=(gtk-doc valgrind xlib xlib-xrender xcb xlib-xcb xcb-shm qt quartz quartz-font quartz-image
  win32 win32-font os2 beos drm gallium png gl glesv2 glesv3 cogl directfb vg egl glx wgl script ft fc ps
  pdf svg test-surfaces tee xml pthread gobject trace interpreter symbol-lookup)
# The recipe's hash is this file's, so the patch is pinned here by its own.
CAIRO_PATCH="$HERE_DIR/web-patches/cairo-spline-point-types.patch"
CAIRO_PATCH_SHA256=1aaa08d215cc442c3e0ef40d6bd82fc1ef312480a1d27054a3d35978ade2d54f
build_pixman() {
  echo "web-deps: pixman"
  local s; s=$(srcdir pixman)
  (cd "$s" && CFLAGS="$CFLAGS_PAINTER" emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$P" \
      --disable-shared --enable-static --disable-openmp --disable-loongson-mmi --disable-mmx --disable-sse2 \
      --disable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon --disable-arm-a64-neon \
      --disable-arm-iwmmxt --disable-mips-dspr2 --disable-gtk --disable-libpng --disable-timers \
    && emmake make -C pixman -j"$JOBS" libpixman-1.la && emmake make -C pixman install) \
    > "$ROOT/logs/pixman.log" 2>&1 || fail pixman
}

build_cairo() {
  echo "web-deps: cairo"
  local s; s=$(srcdir cairo)
  # Debian's patches touch the autotools inputs; the shipped configure and Makefile.in serve.
  local keep=(ACLOCAL=: AUTOCONF=: AUTOMAKE=: AUTOHEADER=:)
  (cd "$s" && cp "$(srcdir pixman)/config.sub" "$(srcdir pixman)/config.guess" build/ \
    && echo "$CAIRO_PATCH_SHA256  $CAIRO_PATCH" | sha256sum -c --quiet \
    && patch -p1 < "$CAIRO_PATCH" \
    && ax_cv_c_float_words_bigendian=no pixman_CFLAGS="-I$P/include/pixman-1" pixman_LIBS="$P/lib/libpixman-1.a" \
       CFLAGS="$CFLAGS_PAINTER -DCAIRO_NO_MUTEX=1" emconfigure ./configure --host=wasm32-unknown-emscripten \
       --prefix="$P" --disable-shared --enable-static "${CAIRO_DISABLED[@]/#/--disable-}" \
    && emmake make -C src -j"$JOBS" libcairo.la "${keep[@]}" \
    && emmake make -C src install-libLTLIBRARIES install-cairoincludeHEADERS install-nodist_cairoincludeHEADERS \
         "${keep[@]}") > "$ROOT/logs/cairo.log" 2>&1 || fail cairo
}

build_json() {
  # Header-only: the same headers the desktop build compiles against.
  cp -r /usr/include/nlohmann "$P/include/"
}

# Independent chains run side by side: most of the time goes into configure steps that start the
# compiler one check at a time, so they wait on the compiler's start-up more than on the cores.
wait_all() { local st=0; for p in "$@"; do wait "$p" || st=1; done; return $st; }
build_json
build_sdl2 & a=$!
( build_zlib && { build_png & p=$!; build_freetype & f=$!; wait_all $p $f; } ) & b=$!
build_sqlite & c=$!
build_mbedtls & d=$!
build_qrencode & q=$!
( build_pixman && build_cairo ) & h=$!
wait_all $a $b
build_sdl2_image & e=$!
build_sdl2_ttf & f=$!
build_sdl2_mixer & g=$!
wait_all $c $d $e $f $g $q $h

# A first link builds the system library variants the game needs into the cache now, not in the
# middle of the game's build.
cat > "$ROOT/build/probe.cpp" <<'EOF'
#include <cstdio>
int main() { std::puts("ok"); }
EOF
em++ -O2 "$ROOT/build/probe.cpp" -o "$ROOT/build/probe.js" -lidbfs.js > "$ROOT/logs/probe.log" 2>&1 || fail probe

rm -rf "$ROOT/src" "$ROOT/build" "$ROOT/apt"
echo "$(( $(date +%s) - START )) s with $JOBS jobs" > "$ROOT/done"
echo "web-deps: libraries ready in $ROOT ($(cat "$ROOT/done"))"
