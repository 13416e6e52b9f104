#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL server for the tests: a cluster in a temporary folder, reached only through
# a unix socket in that folder, owned by an unprivileged user (the server refuses to run as root).
#   test-server.sh start STATEFILE   writes the connection text the tests use into STATEFILE
#   test-server.sh stop STATEFILE    stops the server and removes its folder
# Without Debian's server binaries, start writes no STATEFILE and says so; the server tests then skip.
set -euo pipefail

action="${1:?start or stop}"
state="${2:?state file}"

bindir=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
    bindir="$candidate"
    break
  fi
done

# Runs a command as the server's owner: ourselves, or a system user when we are root.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u orvane-test -- "$@"
  else
    "$@"
  fi
}

case "$action" in
  start)
    rm -f "$state"
    if [ -z "$bindir" ]; then
      echo "test-server: no PostgreSQL server binaries (Debian package postgresql); server tests will skip" >&2
      exit 0
    fi
    if [ "$(id -u)" -eq 0 ] && ! id orvane-test >/dev/null 2>&1; then
      useradd --system --no-create-home --shell /usr/sbin/nologin orvane-test
    fi
    folder="$(mktemp -d /tmp/orvane-pg-XXXXXX)"
    [ "$(id -u)" -eq 0 ] && chown orvane-test "$folder"
    chmod 755 "$folder"
    # C.UTF-8: texts sort by code point (the stored dates by time), and letter case is Unicode's.
    as_owner "$bindir/initdb" -D "$folder/data" -U orvane --auth=trust --locale=C.UTF-8 -E UTF8 >"$folder/initdb.log" 2>&1 || {
      cat "$folder/initdb.log" >&2
      exit 1
    }
    # Durability is no concern for a cluster thrown away after the run.
    as_owner "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 start \
      -o "-k $folder -c listen_addresses= -p 5432 -F -c full_page_writes=off -c max_connections=200" >/dev/null || {
      cat "$folder/server.log" >&2
      exit 1
    }
    "$bindir/psql" -X -q -h "$folder" -p 5432 -U orvane -d postgres -c "CREATE DATABASE orvane_test" >/dev/null
    "$bindir/psql" -X -q -h "$folder" -p 5432 -U orvane -d orvane_test -c "CREATE EXTENSION citext" -c "CREATE EXTENSION pg_trgm" >/dev/null
    mkdir -p "$(dirname "$state")"
    printf '%s\n%s\n' "host=$folder port=5432 user=orvane dbname=orvane_test" "$folder" >"$state"
    echo "test-server: started in $folder"
    ;;
  stop)
    [ -f "$state" ] || exit 0
    folder="$(sed -n 2p "$state")"
    rm -f "$state"
    if [ -n "$bindir" ] && [ -d "$folder/data" ]; then
      as_owner "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    case "$folder" in /tmp/orvane-pg-*) rm -rf "$folder" ;; esac
    ;;
  *)
    echo "test-server: start or stop" >&2
    exit 2
    ;;
esac
