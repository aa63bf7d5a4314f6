#!/usr/bin/env bash
# Puts the web site together (build-web/site/): the page, the program, and the game's resources
# made light for a phone: every picture palette-quantized (pngquant keeps a picture as it is
# when it cannot stay close enough to the original), the resources the menu needs packed into
# one file loaded up front, and the board pictures and chooser pages left as files the page
# fetches once the menu is up (listed in deferred.json).
#
#   web-site.sh NATIVE_RESOURCES PAGE_ICONS PROGRAM_DIR SITE_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
resources=$1 icons=$2 program=$3 site=$4 source=$5 work=$6

[ -f "$resources/config/settings.json" ] || { echo "web-site: no resources in $resources" >&2; exit 1; }
mkdir -p "$work/quantized" "$work/cache"
light="$work/light"
rm -rf "$light" "$site.new"
mkdir -p "$light" "$site.new/icons" "$site.new/resources"

# The light copy of the resources: pictures through pngquant, kept by content hash so a rebuild
# only quantizes what changed.
quantize() {
  local src=$1 dst=$2 key
  key=$(sha256sum "$src" | cut -c1-32)
  if [ ! -f "$work/cache/$key.png" ]; then
    local status=0
    pngquant --quality=80-100 --speed 3 --strip --force --output "$work/cache/$key.tmp.png" "$src" || status=$?
    case $status in
      0) mv "$work/cache/$key.tmp.png" "$work/cache/$key.png" ;;
      98|99) cp "$src" "$work/cache/$key.png" ;;  # would not be smaller, or not close enough: kept
      *) echo "web-site: pngquant failed on $src ($status)" >&2; return 1 ;;
    esac
  fi
  mkdir -p "$(dirname "$dst")"
  cp "$work/cache/$key.png" "$dst"
}
export -f quantize
export work
(cd "$resources" && find . -type f ! -name '*.png' | while read -r f; do
  mkdir -p "$light/$(dirname "$f")" && cp "$f" "$light/$f"; done)
(cd "$resources" && find . -type f -name '*.png' -print0 |
  xargs -0 -P "$(nproc)" -I{} bash -c 'quantize "$0" "$1"' "$resources/{}" "$light/{}")

# The first load: everything but the map folder (board grounds, their edges, chooser pages).
core="$work/core"
rm -rf "$core"
mkdir -p "$core"
cp -r "$light/." "$core/"
rm -rf "$core/map"
# The page has no system fonts: the one the engine falls back to on the desktop (for alert boxes
# and any unmapped font) goes in at the same path.
fallback=/usr/share/fonts/opentype/cabin/Cabin-Bold.otf
[ -f "$fallback" ] || { echo "web-site: $fallback is missing (Debian package fonts-cabin)" >&2; exit 1; }
# (Its one remark, that the program must be linked with FORCE_FILESYSTEM, is true of ours.)
if ! python3 /usr/share/emscripten/tools/file_packager.py "$site.new/fortlink-core.data" --preload "$core@/resources" \
  "$fallback@$fallback" --js-output="$site.new/fortlink-core.js" > /dev/null 2> "$work/packager.log"; then
  cat "$work/packager.log" >&2
  exit 1
fi

# The later pictures, fetched by the page after the menu.
cp -r "$light/map" "$site.new/resources/map"
(cd "$site.new/resources" && find map -type f | sort | while read -r f; do
  printf '{"path":"%s","size":%s}\n' "$f" "$(stat -c %s "$f")"
done) | python3 -c 'import json,sys; print(json.dumps([json.loads(l) for l in sys.stdin]))' > "$site.new/deferred.json"

cp "$program/fortlink.js" "$program/fortlink.wasm" "$site.new/"
cp "$source/site/index.html" "$source/site/fortlink-page.js" "$source/site/manifest.webmanifest" "$site.new/"
cp "$icons/icon-192.png" "$icons/icon-512.png" "$site.new/icons/"
# The offline cache is named after everything the site holds, so a new build replaces it.
version=$(cd "$site.new" && find . -type f ! -name sw.js -print0 | sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
sed "s/@FORTLINK_SITE_VERSION@/$version/" "$source/site/sw.js" > "$site.new/sw.js"

rm -rf "$site"
mv "$site.new" "$site"
echo "web-site: $site ($(du -sh "$site" | cut -f1), first load $(du -ch "$site/fortlink-core.data" "$site/fortlink.wasm" "$site/fortlink.js" | tail -1 | cut -f1) before compression)"
