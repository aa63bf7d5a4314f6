#!/usr/bin/env bash
# nginx in front of fortlink-server nodes, from the repository's sample configuration
# (deploy/nginx-fortlink.conf), in a folder of its own: the filled-in configuration, pid file,
# logs and temporary files all live there, and nginx runs as an unprivileged user when this is
# started as root (FORTLINK_NGINX_USER, else `nobody`), so it needs nothing of the system's nginx.
#
#   ./scripts/nginx-front.sh start DIR --node HOST:PORT [--node ...] [--site DIR] [--listen ADDR:PORT]
#        fill in the configuration, start nginx (in the background), print its address
#   ./scripts/nginx-front.sh stop DIR
#   ./scripts/nginx-front.sh url DIR
#
# --listen defaults to 127.0.0.1 and a free port picked at random; --site to build-web/site.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() { sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; }
cmd=${1:-}
case "$cmd" in -h|--help|help) usage; exit 0 ;; esac
[ $# -ge 2 ] || { usage >&2; exit 2; }
dir=$2
shift 2
nodes=() site=$root/build-web/site listen=""
while [ $# -gt 0 ]; do
  case "$1" in
    --node) nodes+=("$2"); shift ;;
    --site) site=$2; shift ;;
    --listen) listen=$2; shift ;;
    *) echo "nginx-front: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

nginx=$(command -v nginx || true)
[ -n "$nginx" ] || for c in /usr/sbin/nginx /sbin/nginx; do [ -x "$c" ] && nginx=$c; done
if [ -z "$nginx" ]; then
  echo "nginx-front: nginx is not installed (Debian package nginx; scripts/install-deps.sh installs it)" >&2
  exit 77
fi

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
owner=""
if [ "$(id -u)" -eq 0 ]; then owner=${FORTLINK_NGINX_USER:-nobody}; fi
source "$root/scripts/private-service.sh"

pid_of() { [ -f "$dir/run/nginx.pid" ] && cat "$dir/run/nginx.pid"; }
running() { local p; p=$(pid_of) && kill -0 "$p" 2>/dev/null; }

configure() {
  local upstreams="" n
  for n in "${nodes[@]}"; do
    # A node that refused a connection is left alone for a moment; the others take its clients.
    upstreams+="        server $n max_fails=1 fail_timeout=2s;"$'\n'
  done
  local mime=/etc/nginx/mime.types
  if [ ! -f "$mime" ]; then
    mime=$dir/mime.types
    printf 'types { text/html html; text/javascript js mjs; application/wasm wasm; image/png png; }\n' > "$mime"
  fi
  sed -e "s|@PREFIX@|$dir/run|g" -e "s|@SITE@|$site|g" -e "s|@LISTEN@|$1|g" -e "s|@MIME_TYPES@|$mime|g" \
    "$root/deploy/nginx-fortlink.conf" |
    awk -v ups="${upstreams%$'\n'}" '{ if ($0 == "@UPSTREAMS@") print ups; else print }' > "$dir/nginx.conf"
}

start() {
  [ ${#nodes[@]} -gt 0 ] || { echo "nginx-front: name at least one --node" >&2; exit 2; }
  if running; then stop; fi
  rm -rf "$dir/run"
  mkdir -p "$dir/run/tmp"
  [ -z "$owner" ] || chown -R "$owner" "$dir/run"
  chmod 755 "$dir"
  local tries=0 address
  while :; do
    address=${listen:-127.0.0.1:$(pick_port nginx-front)}
    configure "$address"
    if as_owner "$nginx" -p "$dir/run" -c "$dir/nginx.conf" -e "$dir/run/error.log" 2>>"$dir/start.log"; then
      break
    fi
    tries=$((tries + 1))
    if [ -n "$listen" ] || [ "$tries" -ge 5 ]; then
      cat "$dir/start.log" >&2
      [ -f "$dir/run/error.log" ] && tail -n 5 "$dir/run/error.log" >&2
      exit 1
    fi
  done
  # The master writes its pid once it listens.
  for _ in $(seq 1 100); do running && break; sleep 0.05; done
  running || { echo "nginx-front: nginx did not start" >&2; tail -n 5 "$dir/run/error.log" >&2; exit 1; }
  echo "http://$address/" > "$dir/url"
  cat "$dir/url"
}

stop() {
  local p
  p=$(pid_of) || return 0
  kill -QUIT "$p" 2>/dev/null || return 0
  for _ in $(seq 1 100); do kill -0 "$p" 2>/dev/null || return 0; sleep 0.05; done
  kill -KILL "$p" 2>/dev/null || true
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  url) cat "$dir/url" ;;
  *) usage >&2; exit 2 ;;
esac
