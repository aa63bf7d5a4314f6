#!/usr/bin/env bash
# CTest's online match across a browser and the desktop game (tests/web/online.mjs): the real
# match server serving the web site, two headless games and Debian's chromium as a phone, all on
# 127.0.0.1. Builds the site when needed, as the phone test does (after it, only a check that it
# is up to date). Skipped, with the reason, on a machine without the web build's tools.
#
#   run-online.sh SOURCE_DIR NATIVE_BUILD_DIR OUT_DIR FORTLINK FORTLINK_SERVER
set -euo pipefail
src=$1 native=$2 out=$3 game=$4 server=$5

source "$src/tests/web/prepare.sh"
needs_tools zbarimg
puppeteer_modules

"$src/scripts/web.sh" --build-only --no-install --native-build "$native" > "$out.build.log" 2>&1 || {
  tail -20 "$out.build.log"; exit 1; }
mkdir -p "$out"
exec node "$src/tests/web/online.mjs" --site "$src/build-web/site" --game "$game" --server "$server" \
  --resources "$src/resources" --out "$out" --chromium "$(command -v chromium)" --modules "$modules/node_modules"
