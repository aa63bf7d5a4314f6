#!/usr/bin/env bash
# One command for online matches on this machine: builds what is missing (the game and
# fortlink-server in ./build, the web site in ./build-web/site) and runs the match server, which
# also serves the web game, on http://127.0.0.1:8080/.
#
#   ./scripts/serve.sh                  build what is missing, then serve on 127.0.0.1:8080
#   ./scripts/serve.sh --host 0.0.0.0   serve on every address of this machine, so phones on the
#                                       same network open http://<this machine's address>:8080/
#   ./scripts/serve.sh --port N         another port
#   ./scripts/serve.sh --data DIR       the server's own files (default: fortlink-server's default)
#   ./scripts/serve.sh --no-web         serve the match protocol only (no web site build)
#   ./scripts/serve.sh --turn-seconds N the turn timer (default 90)
#   ./scripts/serve.sh --nodes N --postgres
#                                       several server nodes sharing a private PostgreSQL cluster,
#                                       behind nginx on the same address (scripts/cluster.sh); with
#                                       --data DIR the cluster and its matches are kept in DIR
# The desktop game plays on it with:  ./build/fortlink --server ws://127.0.0.1:8080/ws
set -euo pipefail
cd "$(dirname "$0")/.."

host=127.0.0.1 port=8080 data="" web=1 extra=() nodes=1 postgres=0
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host=$2; shift ;;
    --port) port=$2; shift ;;
    --data) data=$2; shift ;;
    --no-web) web=0 ;;
    --turn-seconds) extra+=(--turn-seconds "$2"); shift ;;
    --nodes) nodes=$2; postgres=1; shift ;;
    --postgres) postgres=1 ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "serve.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

jobs=${JOBS:-$(nproc)}
if [ ! -x build/fortlink-server ] || [ ! -x build/fortlink ]; then
  ./scripts/install-deps.sh
  if [ ! -f build/CMakeCache.txt ]; then
    generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  fi
  cmake --build build -j"$jobs" --target fortlink fortlink-server
fi
site=()
if [ "$web" = 1 ]; then
  if [ ! -f build-web/site/index.html ]; then
    WEB_JOBS=$jobs ./scripts/web.sh --build-only
  fi
  site=(--site build-web/site)
fi
if [ "$postgres" = 1 ]; then
  # nginx serves the site and takes the address; the nodes serve the match protocol behind it.
  cluster=(--nodes "$nodes" --listen "$host:$port" --server build/fortlink-server)
  [ "$web" = 1 ] && cluster+=(--site build-web/site)
  [ -n "$data" ] && cluster+=(--dir "$data")
  exec ./scripts/cluster.sh "${cluster[@]}" -- --resources build/resources "${extra[@]}"
fi
[ -n "$data" ] && extra+=(--data "$data")
exec build/fortlink-server --host "$host" --port "$port" "${site[@]}" --resources build/resources "${extra[@]}"
