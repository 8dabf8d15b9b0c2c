#!/bin/sh
# The deployment of deploy/ on this machine, for the end-to-end test: a throwaway PostgreSQL cluster,
# two zelvuna-server processes on it with --trusted-proxy 127.0.0.1, and Debian's nginx with the site
# of deploy/nginx/zelvuna.conf (only its ports, paths and name changed) and a throwaway certificate.
# The systemd unit is checked with systemd-analyze verify (systemd itself need not run).
#
#   deploy-stack.sh start DIR SERVER_PROGRAM SOURCE_DIR HTTPS_PORT HTTP_PORT PORT1 PORT2
#   deploy-stack.sh stop DIR
#
# start writes DIR/ca.pem (the certificate to trust) and DIR/db (the database's URI) and returns
# once everything is started; the caller waits for https://localhost:HTTPS_PORT/healthz.
#
# Exit status 77 (with the reason on standard error) when nginx, openssl or PostgreSQL are missing.
set -eu

usage() {
  echo "usage: deploy-stack.sh start DIR SERVER_PROGRAM SOURCE_DIR HTTPS_PORT HTTP_PORT PORT1 PORT2 | stop DIR" >&2
  exit 2
}
[ $# -ge 2 ] || usage
command=$1
dir=$(realpath -m "$2")

skip() {
  echo "deploy-stack.sh: SKIP: $*" >&2
  exit 77
}

stop_stack() {
  [ -d "$dir" ] || return 0
  if [ -f "$dir/nginx.pid" ]; then kill "$(cat "$dir/nginx.pid")" 2>/dev/null || true; fi
  for pidfile in "$dir"/server-*.pid; do
    [ -f "$pidfile" ] && kill -TERM "$(cat "$pidfile")" 2>/dev/null || true
  done
  sleep 0.3
  sh "$source/tests/server/pg-cluster.sh" stop "$dir/pg" >/dev/null 2>&1 || true
}

case "$command" in
  start)
    [ $# -eq 8 ] || usage
    server=$3
    source=$(realpath "$4")
    https_port=$5
    http_port=$6
    ports="$7 $8"
    nginx=$(command -v nginx || ls /usr/sbin/nginx 2>/dev/null || true)
    [ -n "$nginx" ] || skip "nginx is not installed (scripts/setup installs it)"
    command -v openssl >/dev/null || skip "openssl is not installed"
    ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1 || skip "PostgreSQL is not installed"
    mkdir -p "$dir/site" "$dir/tls" "$dir/logs" "$dir/nginx-temp"

    # The unit as shipped, with the program at this build's path.
    if command -v systemd-analyze >/dev/null; then
      sed "s|/usr/local/bin/zelvuna-server|$server|" "$source/deploy/zelvuna-server@.service" \
        >"$dir/zelvuna-server@.service"
      # Warnings (an unknown key, a bad value) fail it as errors do.
      if ! systemd-analyze verify "$dir/zelvuna-server@8481.service" >"$dir/verify.log" 2>&1 ||
        [ -s "$dir/verify.log" ]; then
        cat "$dir/verify.log" >&2
        echo "deploy-stack.sh: the systemd unit does not verify" >&2
        exit 1
      fi
    fi

    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=localhost \
      -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -keyout "$dir/tls/privkey.pem" \
      -out "$dir/tls/fullchain.pem" >/dev/null 2>&1
    cp "$dir/tls/fullchain.pem" "$dir/ca.pem"
    printf '<!doctype html><title>Zelvuna</title>\n' >"$dir/site/index.html"
    printf 'wasm' >"$dir/site/zelvuna.0123abcd.wasm"

    sh "$source/tests/server/pg-cluster.sh" start "$dir/pg" >/dev/null
    db=$(cat "$dir/pg/conninfo")
    echo "$db" >"$dir/db"
    # One receipt key for both processes, made before either starts.
    "$server" admin --db "$db" --store-key "$dir/store-key" store-key >"$dir/store-key.hex"

    n=0
    for port in $ports; do
      n=$((n + 1))
      "$server" serve --db "$db" --listen "127.0.0.1:$port" --trusted-proxy 127.0.0.1 \
        --public-url "https://localhost:$https_port" --store-key "$dir/store-key" \
        --access-log "$dir/logs/access-$n.log" 2>"$dir/logs/server-$n.log" &
      echo $! >"$dir/server-$n.pid"
    done
    set -- $ports

    # The shipped site, at this run's ports and paths.
    sed -e "s|127.0.0.1:8481|127.0.0.1:$1|" -e "s|127.0.0.1:8482|127.0.0.1:$2|" \
      -e "s|listen 443 ssl http2;|listen 127.0.0.1:$https_port ssl http2;|" \
      -e "s|listen 80;|listen 127.0.0.1:$http_port;|" -e '/listen \[::\]/d' \
      -e "s|/etc/zelvuna/tls/|$dir/tls/|" -e "s|/srv/zelvuna/site|$dir/site|" \
      -e "s|games.example.com|localhost|" "$source/deploy/nginx/zelvuna.conf" >"$dir/zelvuna.conf"
    cat >"$dir/nginx.conf" <<EOF
pid $dir/nginx.pid;
error_log $dir/logs/nginx-error.log;
worker_processes 2;
events { worker_connections 1024; }
http {
    access_log $dir/logs/nginx-access.log;
    client_body_temp_path $dir/nginx-temp/body;
    proxy_temp_path $dir/nginx-temp/proxy;
    fastcgi_temp_path $dir/nginx-temp/fastcgi;
    uwsgi_temp_path $dir/nginx-temp/uwsgi;
    scgi_temp_path $dir/nginx-temp/scgi;
    include $dir/zelvuna.conf;
}
EOF
    # nginx's workers run unprivileged when it starts as root: they must read the site.
    chmod 755 "$dir" "$dir/site"
    "$nginx" -p "$dir" -c "$dir/nginx.conf" -e "$dir/logs/nginx-error.log" 2>"$dir/logs/nginx-start.log" ||
      { cat "$dir/logs/nginx-start.log" "$dir/logs/nginx-error.log" >&2; exit 1; }
    ;;
  stop)
    source=$(cd "$(dirname "$0")/../.." && pwd)
    stop_stack
    ;;
  *)
    usage
    ;;
esac
