#!/usr/bin/env bash
# Several fortlink-server nodes on this machine, for trying them: a private PostgreSQL cluster
# (scripts/pg-cluster.sh), N nodes sharing it, and nginx in front (scripts/nginx-front.sh) with the
# site of build-web/site when it is built. Prints the one address clients use; Ctrl-C stops them all.
# `./scripts/serve.sh --nodes N --postgres` builds what is missing and calls this.
#
#   ./scripts/cluster.sh [--nodes N] [--dir DIR] [--listen ADDR:PORT] [--server BIN] [--site DIR]
#                        [--no-fsync] [-- SERVER-OPTIONS...]
#
# --nodes    how many server nodes (default 2)
# --dir      where the cluster, the nodes' folders and nginx's files go (default: a new folder under
#            ${TMPDIR:-/tmp}, removed at the end; a folder that is named is kept, and so is its data)
# --listen   nginx's address (default 127.0.0.1 and a free port)
# --server   the fortlink-server program (default build/fortlink-server)
# --site     the web site nginx serves (default build-web/site)
# --no-fsync PostgreSQL does not flush its commits to the disk (faster; only for trying)
# Options after -- go to every node as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

nodes=2 dir="" listen="" server=$root/build/fortlink-server site=$root/build-web/site fsync=() extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --nodes) nodes=$2; shift ;;
    --dir) dir=$2; shift ;;
    --listen) listen=$2; shift ;;
    --server) server=$2; shift ;;
    --site) site=$2; shift ;;
    --no-fsync) fsync=(--no-fsync) ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "cluster.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done
case "$nodes" in ''|*[!0-9]*) echo "cluster.sh: --nodes takes a whole number from 1" >&2; exit 2 ;; esac
[ "$nodes" -ge 1 ] || { echo "cluster.sh: --nodes takes a whole number from 1" >&2; exit 2; }
[ -x "$server" ] || { echo "cluster.sh: no server program at $server (build it: ./scripts/build.sh)" >&2; exit 1; }

keep=1
if [ -z "$dir" ]; then dir=$(mktemp -d "${TMPDIR:-/tmp}/fortlink-cluster.XXXXXX"); keep=0; fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
# PostgreSQL and nginx run as other users (when started as root) and must pass through it.
chmod 711 "$dir"

pids=()
stop_all() {
  trap - INT TERM EXIT
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  "$root/scripts/nginx-front.sh" stop "$dir/nginx" || true
  "$root/scripts/pg-cluster.sh" stop "$dir/pg" || true
  [ "$keep" = 1 ] || rm -rf "$dir"
}
trap stop_all INT TERM EXIT

url=$("$root/scripts/pg-cluster.sh" start "$dir/pg" "${fsync[@]}")
export PGPASSFILE=$dir/pg/pgpass

source "$root/scripts/private-service.sh"

fronts=()
for i in $(seq 1 "$nodes"); do
  port=$(pick_port cluster.sh)
  mkdir -p "$dir/node$i"
  "$server" --host 127.0.0.1 --port "$port" --database "$url" --node "node$i" --data "$dir/node$i" \
    ${extra[@]+"${extra[@]}"} > "$dir/node$i/server.log" 2>&1 &
  pids+=($!)
  fronts+=(--node "127.0.0.1:$port")
  # The node answers once its store is ready; a node that stops at once says why in its log.
  for _ in $(seq 1 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    kill -0 "${pids[-1]}" 2>/dev/null || { echo "cluster.sh: node $i stopped:" >&2; tail -n 5 "$dir/node$i/server.log" >&2; exit 1; }
    sleep 0.05
  done
  echo "node $i: 127.0.0.1:$port (log: $dir/node$i/server.log)"
done

address=$("$root/scripts/nginx-front.sh" start "$dir/nginx" "${fronts[@]}" --site "$site" ${listen:+--listen "$listen"})
echo "PostgreSQL: $url (password in $dir/pg/pgpass)"
echo "Fortlink on $nodes node(s): $address   (Ctrl-C stops everything)"
# Until Ctrl-C, or until every node has stopped.
wait "${pids[@]}" || true
