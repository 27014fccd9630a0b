#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests: initdb in a temporary folder, run by an unprivileged
# user (PostgreSQL refuses to run as root), listening on 127.0.0.1 at a free port and on a socket
# in that folder. Source this file, then:
#   pg_cluster_start   starts it and exports VENDRIX_TEST_PG (the address of its test database)
#                      and VENDRIX_TEST_PG_RESTART (a command that restarts it with -m immediate);
#                      returns non-zero when no PostgreSQL can be started.
#   pg_cluster_stop    stops it and removes the folder (call it from a trap).
# Every login is trusted, except those of members of the role vendrix_scram (the lab's machines
# and students of the guard's tests), which must prove their password with SCRAM, as on a lab's
# server.
pg_cluster_bin() {
  local v
  for v in 17 16 15 14 13; do
    if [ -x "/usr/lib/postgresql/$v/bin/initdb" ]; then
      echo "/usr/lib/postgresql/$v/bin"
      return 0
    fi
  done
  command -v initdb >/dev/null 2>&1 && dirname "$(command -v initdb)"
}

# Runs a command as the cluster's owner: nobody when we are root, else ourselves.
pg_cluster_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

pg_cluster_free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

pg_cluster_start() {
  local bin
  bin=$(pg_cluster_bin) || true
  if [ -z "$bin" ]; then
    echo "pg-cluster: no PostgreSQL server programs found" >&2
    return 1
  fi
  PG_CLUSTER_DIR=$(mktemp -d /tmp/vendrix-pg.XXXXXX)
  chmod 755 "$PG_CLUSTER_DIR"
  [ "$(id -u)" -eq 0 ] && chown nobody "$PG_CLUSTER_DIR"
  local port options
  port=$(pg_cluster_free_port)
  # After a crash the server flushes its whole folder before it replays the log; the suites leave
  # thousands of small files there, which syncfs flushes at once instead of one by one.
  options="-p $port -k $PG_CLUSTER_DIR -c listen_addresses=127.0.0.1 -c max_connections=300"
  options+=" -c recovery_init_sync_method=syncfs"
  if ! pg_cluster_as_owner "$bin/initdb" -D "$PG_CLUSTER_DIR/data" -U vendrix -A trust -E UTF8 \
      --locale=C.UTF-8 --no-sync >"$PG_CLUSTER_DIR/initdb.log" 2>&1; then
    echo "pg-cluster: initdb failed:" >&2
    cat "$PG_CLUSTER_DIR/initdb.log" >&2
    return 1
  fi
  pg_cluster_as_owner sed -i '1i host all +vendrix_scram 127.0.0.1/32 scram-sha-256' \
    "$PG_CLUSTER_DIR/data/pg_hba.conf"
  if ! pg_cluster_as_owner "$bin/pg_ctl" -D "$PG_CLUSTER_DIR/data" -o "$options" \
      -l "$PG_CLUSTER_DIR/server.log" -w start >/dev/null; then
    echo "pg-cluster: the server did not start:" >&2
    cat "$PG_CLUSTER_DIR/server.log" >&2
    return 1
  fi
  PG_CLUSTER_CTL="$bin/pg_ctl"
  "$bin/createdb" -h 127.0.0.1 -p "$port" -U vendrix vendrix_test
  "$bin/psql" -q -h 127.0.0.1 -p "$port" -U vendrix -d vendrix_test -c "CREATE ROLE vendrix_scram NOLOGIN"
  # The concurrency test crashes the server once and has it back.
  cat >"$PG_CLUSTER_DIR/restart" <<SCRIPT
#!/usr/bin/env bash
if [ "\$(id -u)" -eq 0 ]; then as="runuser -u nobody --"; else as=""; fi
exec \$as "$bin/pg_ctl" -D "$PG_CLUSTER_DIR/data" -o "$options" -l "$PG_CLUSTER_DIR/server.log" -m immediate -w -t 300 restart
SCRIPT
  chmod 755 "$PG_CLUSTER_DIR/restart"
  export VENDRIX_TEST_PG="postgresql://vendrix@127.0.0.1:$port/vendrix_test"
  export VENDRIX_TEST_PG_RESTART="$PG_CLUSTER_DIR/restart"
  echo "pg-cluster: PostgreSQL at $VENDRIX_TEST_PG (folder $PG_CLUSTER_DIR)"
}

pg_cluster_stop() {
  [ -n "${PG_CLUSTER_DIR:-}" ] || return 0
  if [ -n "${PG_CLUSTER_CTL:-}" ]; then
    pg_cluster_as_owner "$PG_CLUSTER_CTL" -D "$PG_CLUSTER_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$PG_CLUSTER_DIR"
  PG_CLUSTER_DIR=
}
