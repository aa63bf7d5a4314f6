#!/usr/bin/env bash
# CTest's browser test of the web build: builds the site when needed (the web build's libraries
# once, then the `web` preset over this native build's generated resources) and drives it in
# Debian's chromium as a phone (phone.mjs). Skipped, with the reason, on a machine without the
# web build's tools; scripts/web-deps.sh installs them.
#
#   run.sh SOURCE_DIR NATIVE_BUILD_DIR OUT_DIR
set -euo pipefail
src=$1 native=$2 out=$3

missing=()
for tool in emcc chromium node npm pngquant ninja tclsh dpkg-source; do
  command -v "$tool" > /dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: the web build's tools are not installed (missing: ${missing[*]}); scripts/web-deps.sh installs them"
  exit 77
fi

# puppeteer-core drives the browser; it is kept in the cache, never in the clone, and it never
# downloads a browser of its own.
modules="${XDG_CACHE_HOME:-$HOME/.cache}/fortlink-web/node"
if [ ! -f "$modules/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$modules"
  npm install --prefix "$modules" --no-audit --no-fund --loglevel=error puppeteer-core@24 > /dev/null
fi

"$src/scripts/web.sh" --build-only --no-install --native-build "$native"
mkdir -p "$out"
exec node "$src/tests/web/phone.mjs" --site "$src/build-web/site" --out "$out" --chromium "$(command -v chromium)" \
  --modules "$modules/node_modules"
