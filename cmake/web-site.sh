#!/usr/bin/env bash
# Puts the web site together (build-web/site/): the page, the program, and the game's resources
# made light for a phone: every picture palette-quantized (pngquant keeps a picture as it is
# when it cannot stay close enough to the original) or lossy WebP where that is clearly smaller,
# what the menu opens (site/first-load.txt) packed into one file loaded up front, everything else
# left as files the page fetches once the menu is up (listed in deferred.json), and brotli and
# gzip copies of what compresses.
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

# Lossy WebP, made from the original picture, where it is clearly smaller than the palette PNG:
# the page decodes it with the browser's own decoder and hands the game the pixels
# (site/fortlink-page.js). Alpha is kept exact, so edges stay as drawn; sharp colour sampling
# keeps thin coloured lines and text from bleeding.
webp() {
  local png=$1 original=$2 key out
  key=$(sha256sum "$original" | cut -c1-32)
  out="$work/cache/$key.webp"
  if [ ! -f "$out" ] && [ ! -f "$out.none" ]; then
    if cwebp -quiet -q 80 -alpha_q 100 -m 6 -sharp_yuv "$original" -o "$out.tmp" &&
       [ $(( $(stat -c %s "$out.tmp") * 10 )) -lt $(( $(stat -c %s "$png") * 9 )) ]; then
      mv "$out.tmp" "$out"
    else
      rm -f "$out.tmp"; : > "$out.none"
    fi
  fi
  if [ -f "$out" ]; then cp "$out" "${png%.png}.webp" && rm "$png"; fi
}
export -f webp
(cd "$light" && find . -type f -name '*.png' -print0 |
  xargs -0 -P "$(nproc)" -I{} bash -c 'webp "$0" "$1"' "$light/{}" "$resources/{}")

# The first load: what the menu opens (site/first-load.txt), packed into one file the program's
# script loads before it starts. WebP pictures go in under their PNG names; the page's preload
# hook sees them by their content.
menu="$work/menu"
rm -rf "$menu"
mkdir -p "$menu"
packed=()
while read -r pattern; do
  case $pattern in ''|'#'*) continue ;; esac
  found=0
  alternatives=("$pattern"); [ "${pattern%.png}" = "$pattern" ] || alternatives+=("${pattern%.png}.webp")
  for f in $(cd "$light" && for a in "${alternatives[@]}"; do compgen -G "$a" || true; done); do
    found=1
    dst=${f%.webp}; [ "$dst" = "$f" ] || dst=$dst.png
    mkdir -p "$menu/$(dirname "$dst")"
    mv "$light/$f" "$menu/$dst"
  done
  [ $found = 1 ] || { echo "web-site: nothing in the resources matches $pattern (site/first-load.txt)" >&2; exit 1; }
done < "$source/site/first-load.txt"
# The music left out starts when it arrives, timed by its length, which the first load carries
# (FILE.ms: MPEG frames counted, the encoder's leading info frame left out).
for f in $(cd "$light" && find audio -name '*.mp3'); do
  mkdir -p "$menu/$(dirname "$f")"
  python3 - "$light/$f" > "$menu/$f.ms" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
i = 10 + int.from_bytes(bytes(b & 0x7f for b in d[6:10]), 'big') if d[:3] == b'ID3' else 0
rates = {3: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]}
samples = 0
first = True
while i + 4 <= len(d) and d[i] == 0xFF and d[i + 1] & 0xE0 == 0xE0:
    version = (d[i + 1] >> 3) & 3  # 3: MPEG 1
    rate = [44100, 48000, 32000][(d[i + 2] >> 2) & 3] // (1 if version == 3 else 2 if version == 2 else 4)
    kbps = rates[3][d[i + 2] >> 4] if version == 3 else [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160][d[i + 2] >> 4]
    per = 1152 if version == 3 else 576
    size = per // 8 * kbps * 1000 // rate + ((d[i + 2] >> 1) & 1)
    if size <= 0: break
    frame = d[i:i + size]
    if not (first and (b'Info' in frame[:64] or b'Xing' in frame[:64])): samples += per
    first = False
    i += size
print(round(samples * 1000 / rate))
PY
done
# The page has no system fonts: the one the engine falls back to on the desktop (for alert boxes
# and any unmapped font) must be at the same path. When it is one of the game's own fonts the page
# links it there instead of loading it twice.
fallback=/usr/share/fonts/opentype/cabin/Cabin-Bold.otf
[ -f "$fallback" ] || { echo "web-site: $fallback is missing (Debian package fonts-cabin)" >&2; exit 1; }
fallbackArgs=("$fallback@$fallback") fallbackLink=""
for f in "$menu"/font/*; do
  if cmp -s "$f" "$fallback"; then fallbackArgs=() fallbackLink="/resources/font/$(basename "$f")"; fi
done
# (Its one remark, that the program must be linked with FORCE_FILESYSTEM, is true of ours.)
if ! python3 /usr/share/emscripten/tools/file_packager.py "$site.new/fortlink-menu.data" --preload "$menu@/resources" \
  "${fallbackArgs[@]}" --use-preload-plugins --js-output="$site.new/fortlink-menu.js" > /dev/null 2> "$work/packager.log"; then
  cat "$work/packager.log" >&2
  exit 1
fi
# The page fetches the pack as it starts (site/fortlink-page.js): the pack's script takes that
# fetch instead of making its own request once the script itself has arrived.
grep -q 'if (!fetched) fetchRemotePackage(' "$site.new/fortlink-menu.js" ||
  { echo "web-site: the packager's loader is not the one expected; cannot hand it the page's fetch" >&2; exit 1; }
sed -i 's/if (!fetched) fetchRemotePackage(/if (!fetched) (Module.flFetchPackage || fetchRemotePackage)(/' "$site.new/fortlink-menu.js"

# The rest, fetched by the page after the menu, each with its group: "screen" (pictures a screen
# may open, which a scene change waits for, and the sound cues, listed first), "music" (the menu's
# first, then the match's) and "board" (a board's own pictures, fetched when the board is chosen or
# while nothing else is on its way).
cp -r "$light/." "$site.new/resources/"
cues=$(cd "$site.new/resources" && find audio -name '*.mp3' -size -64k | sort)
(cd "$site.new/resources" && { printf '%s\n' $cues; find audio -name Ri001.mp3
  find . -path ./map -prune -o -type f ! -name Ri001.mp3 -print | sort | { grep -vxF "$(printf './%s\n' $cues)" || true; }
  find map -type f | sort; } |
  sed 's|^\./||' | while read -r f; do
    case $f in
      audio/*) group=music; grep -qxF "$f" <<< "$cues" && group=screen ;;
      map/bg_[0-9]*|map/bgedge_[0-9]*) group=board ;;
      *) group=screen ;;
    esac
    printf '{"path":"%s","size":%s,"group":"%s"}\n' "$f" "$(stat -c %s "$f")" "$group"; done) |
  python3 -c 'import json,sys; print(json.dumps([json.loads(l) for l in sys.stdin]))' > "$site.new/deferred.json"

cp "$program/fortlink.js" "$program/fortlink.wasm" "$site.new/"
# The board painter, fetched by its worker when a generated board is first painted.
cp "$program/fortlink-painter.js" "$program/fortlink-painter.wasm" "$source/site/painter-worker.js" "$site.new/"
cp "$source/site/index.html" "$source/site/fortlink-page.js" "$source/site/manifest.webmanifest" "$site.new/"
# What the loading card counts: the bytes of everything the menu waits for, and where the
# fallback font is linked from.
python3 - "$site.new" "$fallbackLink" > "$site.new/first-load.json" <<'PY'
import json, os, sys
site, link = sys.argv[1], sys.argv[2]
files = ['fortlink-menu.data', 'fortlink.wasm']
print(json.dumps({'bytes': {f: os.path.getsize(os.path.join(site, f)) for f in files}, 'fallbackFontLink': link}))
PY
# The icons through pngquant too: the loading card shows one while the first load is on its way.
quantize "$icons/icon-192.png" "$site.new/icons/icon-192.png"
quantize "$icons/icon-512.png" "$site.new/icons/icon-512.png"
# Brotli and gzip copies of what compresses, beside each file, for servers that send a copy the
# browser accepts (scripts/web-serve.mjs does). Kept only where they save at least a twentieth.
while IFS= read -r -d '' f; do
  size=$(stat -c %s "$f")
  brotli -q 11 -f -k -o "$f.br" "$f"
  gzip -9 -n -k -f "$f"
  for c in "$f.br" "$f.gz"; do
    [ $(( $(stat -c %s "$c") * 20 )) -lt $(( size * 19 )) ] || rm "$c"
  done
done < <(find "$site.new" -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.json' -o -name '*.data' \
  -o -name '*.webmanifest' -o -name '*.otf' \) -print0)
# The offline cache is named after everything the site holds, so a new build replaces it.
version=$(cd "$site.new" && find . -type f ! -name sw.js -print0 | sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
sed "s/@FORTLINK_SITE_VERSION@/$version/" "$source/site/sw.js" > "$site.new/sw.js"

rm -rf "$site"
mv "$site.new" "$site"
echo "web-site: $site ($(du -sh "$site" | cut -f1), first load $(du -ch "$site/fortlink-menu.data" "$site/fortlink.wasm" "$site/fortlink.js" | tail -1 | cut -f1) before compression)"
