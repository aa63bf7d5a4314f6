#!/usr/bin/env bash
# The game in a phone's browser: installs what is missing (emscripten, chromium, node and the
# desktop build's packages), builds the web build's libraries once (scripts/web-deps.sh), the
# native build's art and sound generators (./build), the `web` preset (./build-web), and serves
# the site (build-web/site/) on http://127.0.0.1:8080/.
#
#   ./scripts/web.sh                 build, then serve on 127.0.0.1:8080
#   ./scripts/web.sh --build-only    build, do not serve
#   ./scripts/web.sh --host ADDRESS  serve on another address (0.0.0.0: every network of this machine)
#   ./scripts/web.sh --port N        serve on another port
#   ./scripts/web.sh --native-build DIR   take the generated resources from that native build
#   ./scripts/web.sh --no-install    install nothing (the browser test runs it so)
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1 host=127.0.0.1 port=8080 native=build install=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --host) host=$2; shift ;;
    --port) port=$2; shift ;;
    --native-build) native=$2; shift ;;
    --no-install) install=0 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

jobs=${WEB_JOBS:-$(nproc)}
if [ "$install" = 1 ]; then
  ./scripts/install-deps.sh
  ./scripts/web-deps.sh
else
  ./scripts/web-deps.sh --no-install
fi
# The art and sound are drawn by native programs; the web build takes their output.
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$native" -j"$jobs" --target assets shipped_data
cmake --preset web -DFORTLINK_NATIVE_BUILD="$(cd "$native" && pwd)" > /dev/null
cmake --build --preset web -j"$jobs"

[ "$serve" = 1 ] || exit 0
exec node scripts/web-serve.mjs --site build-web/site --host "$host" --port "$port"
