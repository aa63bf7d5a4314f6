#!/usr/bin/env bash
# CTest's online match across a browser and the desktop game (tests/web/online.mjs): the real
# match server serving the web site, two headless games and Debian's chromium as a phone, all on
# 127.0.0.1. Builds the site when needed, as the phone test does (after it, only a check that it
# is up to date). Skipped, with the reason, on a machine without the web build's tools.
#
#   run-online.sh SOURCE_DIR NATIVE_BUILD_DIR OUT_DIR FORTLINK FORTLINK_SERVER
set -euo pipefail
src=$1 native=$2 out=$3 game=$4 server=$5

missing=()
for tool in emcc chromium node npm pngquant cwebp brotli ninja tclsh dpkg-source zbarimg; do
  command -v "$tool" > /dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: the web build's tools are not installed (missing: ${missing[*]}); scripts/install-deps.sh and scripts/web-deps.sh install them"
  exit 77
fi

modules="${XDG_CACHE_HOME:-$HOME/.cache}/fortlink-web/node"
if [ ! -f "$modules/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$modules"
  npm install --prefix "$modules" --no-audit --no-fund --loglevel=error puppeteer-core@24 > /dev/null
fi

"$src/scripts/web.sh" --build-only --no-install --native-build "$native" > "$out.build.log" 2>&1 || {
  tail -20 "$out.build.log"; exit 1; }
mkdir -p "$out"
exec node "$src/tests/web/online.mjs" --site "$src/build-web/site" --game "$game" --server "$server" \
  --resources "$src/resources" --out "$out" --chromium "$(command -v chromium)" --modules "$modules/node_modules"
