#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder of its own, for the match server's tests and for trying
# several server nodes on one machine. It listens on 127.0.0.1 only, on a free port picked at
# random, with no Unix socket, and asks every client for a password (scram-sha-256) that is kept
# in a pgpass file beside it, never on a command line. PostgreSQL refuses to run as root, so when
# this script is started as root the server runs as an unprivileged user (FORTLINK_PG_USER, else
# Debian's `postgres`, else `nobody`) that owns the cluster's own subfolder.
#
#   ./scripts/pg-cluster.sh start DIR [--no-fsync]   create the cluster when DIR has none, start it,
#                                                     print its address
#   ./scripts/pg-cluster.sh stop DIR                  stop it (fast: open sessions are ended)
#   ./scripts/pg-cluster.sh restart DIR [--crash]     stop and start on the same port; --crash stops
#                                                     it as a power cut would (immediate mode)
#   ./scripts/pg-cluster.sh status DIR                exit 0 when it is running
#   ./scripts/pg-cluster.sh url DIR                   print its address
#
# What DIR holds: db/ (the cluster, the server's log; owned by the server's user), url (the
# address, without password), pgpass (the password, mode 600: point PGPASSFILE at it), port.
# --no-fsync is for tests only: a crash of the machine could then lose commits; a crash of
# PostgreSQL or of a server node still loses nothing (every commit is written before it is
# acknowledged, only not flushed).
set -euo pipefail

usage() { sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; }

cmd=${1:-}
case "$cmd" in -h|--help|help) usage; exit 0 ;; esac
[ $# -ge 2 ] || { usage >&2; exit 2; }
dir=$2
shift 2
fsync=on crash=0
while [ $# -gt 0 ]; do
  case "$1" in
    --no-fsync) fsync=off ;;
    --crash) crash=1 ;;
    *) echo "pg-cluster: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

bindir=""
for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && bindir=$d; done
if [ -z "$bindir" ] && command -v initdb >/dev/null 2>&1; then bindir=$(dirname "$(command -v initdb)"); fi
if [ -z "$bindir" ]; then
  echo "pg-cluster: the PostgreSQL server is not installed (Debian package postgresql-15; scripts/install-deps.sh installs it)" >&2
  exit 77
fi

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
db=$dir/db

# as_owner CMD...: runs CMD as the cluster's user (that is, as ourselves unless we are root).
owner=""
if [ "$(id -u)" -eq 0 ]; then
  for u in "${FORTLINK_PG_USER:-}" postgres nobody; do
    if [ -n "$u" ] && getent passwd "$u" >/dev/null; then owner=$u; break; fi
  done
  [ -n "$owner" ] || { echo "pg-cluster: no unprivileged user to run PostgreSQL as" >&2; exit 1; }
fi
source "$(cd "$(dirname "$0")" && pwd)/private-service.sh"

running() { [ -f "$db/data/postmaster.pid" ] && as_owner "$bindir/pg_ctl" status -D "$db/data" >/dev/null 2>&1; }

create() {
  # The cluster's user must reach db/ through DIR, but reads nothing else of it.
  chmod 711 "$dir"
  rm -rf "$db"
  mkdir -m 700 "$db"
  local password
  password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  (umask 077 && printf '%s\n' "$password" > "$db/password")
  [ -z "$owner" ] || chown -R "$owner" "$db"
  as_owner "$bindir/initdb" -D "$db/data" -U fortlink --pwfile="$db/password" --auth=scram-sha-256 \
    -E UTF8 --locale=C --no-instructions $([ "$fsync" = off ] && echo --no-sync) > "$db/initdb.log" 2>&1 ||
    { cat "$db/initdb.log" >&2; exit 1; }
  rm -f "$db/password"
  as_owner sh -c "cat >> '$db/data/postgresql.conf'" <<EOF

# Written by scripts/pg-cluster.sh: loopback only, no socket file, a port of its own.
listen_addresses = '127.0.0.1'
unix_socket_directories = ''
port = 0
fsync = $fsync
synchronous_commit = on
full_page_writes = $fsync
max_connections = 200
log_min_messages = warning
EOF
  (umask 077 && printf '%s\n' "$password" > "$dir/password.tmp")
  mv "$dir/password.tmp" "$dir/password"
}

set_port() {
  as_owner sed -i "s/^port = .*/port = $1/" "$db/data/postgresql.conf"
  echo "$1" > "$dir/port"
  (umask 077 && printf '127.0.0.1:%s:*:fortlink:%s\n' "$1" "$(cat "$dir/password")" > "$dir/pgpass")
  echo "postgresql://fortlink@127.0.0.1:$1/fortlink" > "$dir/url"
}

launch() {
  as_owner "$bindir/pg_ctl" start -D "$db/data" -l "$db/server.log" -w -t 60 >/dev/null 2>&1
}

start() {
  if running; then cat "$dir/url"; return; fi
  [ -f "$db/data/PG_VERSION" ] && [ -f "$dir/password" ] || create
  if [ -f "$dir/port" ] && [ "$(sed -n 's/^port = //p' "$db/data/postgresql.conf")" = "$(cat "$dir/port")" ]; then
    # A restart keeps the address the nodes already have.
    launch || { tail -n 20 "$db/server.log" >&2; exit 1; }
  else
    local tries=0
    until set_port "$(pick_port pg-cluster)" && launch; do
      tries=$((tries + 1))
      if [ "$tries" -ge 5 ]; then tail -n 20 "$db/server.log" >&2; exit 1; fi
    done
  fi
  # The database the nodes use, made once, on the first start.
  local port
  port=$(cat "$dir/port")
  if [ "$(PGPASSFILE="$dir/pgpass" "$bindir/psql" -h 127.0.0.1 -p "$port" -U fortlink -d postgres -XAtc \
      "SELECT count(*) FROM pg_database WHERE datname = 'fortlink'" </dev/null)" = 0 ]; then
    PGPASSFILE="$dir/pgpass" "$bindir/psql" -h 127.0.0.1 -p "$port" -U fortlink -d postgres -Xqc \
      "CREATE DATABASE fortlink" </dev/null
  fi
  cat "$dir/url"
}

stop() {
  running || return 0
  as_owner "$bindir/pg_ctl" stop -D "$db/data" -m "$([ "$crash" = 1 ] && echo immediate || echo fast)" -w -t 60 >/dev/null
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  restart) stop; start ;;
  status) running ;;
  url) cat "$dir/url" ;;
  *) usage >&2; exit 2 ;;
esac
