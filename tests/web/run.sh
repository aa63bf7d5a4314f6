#!/usr/bin/env bash
# CTest's browser test of the web build: builds the site when needed (the web build's libraries
# once, then the `web` preset over this native build's generated resources) and drives it in the
# three engines phones use: Debian's chromium as a phone (phone.mjs: touches, the first load on a
# slow link, offline), then Firefox ESR and WebKitGTK (engines.mjs: leaving, coming back, going
# back, reloading and killing the browser, with every save stored). Skipped, with the reason, on
# a machine without the web build's tools; scripts/install-deps.sh and scripts/web-deps.sh
# install them.
#
#   run.sh SOURCE_DIR NATIVE_BUILD_DIR OUT_DIR
set -euo pipefail
src=$1 native=$2 out=$3

source "$src/tests/web/prepare.sh"
extra_missing=""
/usr/bin/python3 -c 'import gi; gi.require_version("WebKit2", "4.1")' 2> /dev/null || extra_missing=gir1.2-webkit2-4.1
needs_tools firefox-esr WebKitWebDriver xvfb-run
puppeteer_modules

"$src/scripts/web.sh" --build-only --no-install --native-build "$native"
mkdir -p "$out"
status=0
node "$src/tests/web/phone.mjs" --site "$src/build-web/site" --out "$out" --chromium "$(command -v chromium)" \
  --modules "$modules/node_modules" --fortlink "$native/fortlink" --resources "$native/resources" || status=1
# Firefox and WebKitGTK with windows on a virtual screen: headless, neither draws with WebGL.
xvfb-run -a -s "-screen 0 1280x800x24" node "$src/tests/web/engines.mjs" --engine firefox --site "$src/build-web/site" \
  --out "$out" --modules "$modules/node_modules" || status=1
xvfb-run -a -s "-screen 0 1280x800x24" node "$src/tests/web/engines.mjs" --engine webkit --site "$src/build-web/site" \
  --out "$out" --modules "$modules/node_modules" || status=1
exit $status
