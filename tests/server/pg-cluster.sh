#!/bin/sh
# A throwaway PostgreSQL cluster for the server's tests: `start STATE` makes one in a new temporary
# folder, listening only on a Unix socket there, and writes its connection URI to STATE/conninfo;
# `stop STATE` stops it and removes the folder. Run as root (as CI does), the cluster belongs to an
# unprivileged user (ZELVUNA_PG_USER, default nobody), as PostgreSQL refuses to run as root.
set -eu

usage() {
  echo "usage: pg-cluster.sh start|stop STATE_DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
command=$1
state=$(realpath -m "$2")
# The cluster's owner may not be able to enter the caller's folder.
cd /

# The newest installed server's programs, or PG_BINDIR.
bindir() {
  found=${PG_BINDIR:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
  if [ -z "$found" ] || [ ! -x "$found/initdb" ] || [ ! -x "$found/pg_ctl" ]; then
    echo "pg-cluster.sh: no PostgreSQL server found (install Debian's postgresql package; scripts/setup does)" >&2
    exit 1
  fi
  echo "$found"
}

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [ -f "$state/folder" ] || return 0
  folder=$(cat "$state/folder")
  if [ -d "$folder/data" ]; then
    owner=$(stat -c %U "$folder")
    as_owner "$(bindir)/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
  rm -f "$state/folder" "$state/conninfo"
}

case "$command" in
  start)
    mkdir -p "$state"
    stop_cluster  # one a crashed run left behind
    bin=$(bindir)
    owner=$(id -un)
    if [ "$(id -u)" -eq 0 ]; then owner=${ZELVUNA_PG_USER:-nobody}; fi
    # A short path: a Unix socket's name is limited to about a hundred bytes.
    folder=$(mktemp -d "${TMPDIR:-/tmp}/zelvuna-pg-XXXXXX")
    echo "$folder" >"$state/folder"
    mkdir "$folder/socket"
    if [ "$(id -u)" -eq 0 ]; then chown -R "$owner" "$folder"; fi
    chmod 700 "$folder" "$folder/socket"
    if ! as_owner "$bin/initdb" -D "$folder/data" -U zelvuna --auth=trust --encoding=UTF8 --locale=C -N \
      >"$folder/initdb.log" 2>&1; then
      cat "$folder/initdb.log" >&2
      echo "pg-cluster.sh: initdb failed" >&2
      exit 1
    fi
    # Durability is of no use to a cluster that lives for one test run; a benchmark of what a
    # production database does asks for it with ZELVUNA_PG_DURABLE=1 (commits synced to the disk).
    options="-c listen_addresses= -k $folder/socket -c max_connections=300"
    if [ "${ZELVUNA_PG_DURABLE:-0}" != 1 ]; then
      options="$options -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    fi
    if ! as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 -o "$options" \
      start >/dev/null; then
      cat "$folder/server.log" >&2 || true
      echo "pg-cluster.sh: the cluster did not start" >&2
      exit 1
    fi
    echo "postgresql:///postgres?host=$folder/socket&user=zelvuna" >"$state/conninfo"
    echo "pg-cluster.sh: PostgreSQL $("$bin/postgres" --version | awk '{print $3}') running as $owner in $folder"
    ;;
  stop)
    stop_cluster
    ;;
  *)
    usage
    ;;
esac
