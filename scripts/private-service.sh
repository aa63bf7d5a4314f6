# Sourced by the scripts that run a private service for the tests and the sample deploy (nginx,
# PostgreSQL): the helpers they share.

# as_owner CMD...: runs CMD as the service's user, $owner (ourselves when it is empty: only root
# hands the service to an unprivileged user).
as_owner() { if [ -n "$owner" ]; then runuser -u "$owner" -- "$@"; else "$@"; fi; }

# pick_port WHO: a port nobody listens on now on 127.0.0.1; the service itself says whether it
# could take it.
pick_port() {
  local p
  for _ in $(seq 1 50); do
    p=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return; fi
  done
  echo "$1: found no free port" >&2
  exit 1
}
