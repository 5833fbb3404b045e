#!/usr/bin/env bash
# The deadline rush end to end, in up to three set-ups:
#   sqlite  one gridvale-server process on SQLite
#   pg1     one process on PostgreSQL (a private cluster started here)
#   pg2     two processes on one PostgreSQL database, the clients split over them
#   bench/service_rush.sh [--build DIR] [--no-build] [--server BINARY] [--players N]
#                         [--clients C] [--pool-size S] [--wrk-seconds S] [sqlite] [pg1] [pg2]
# Needs a build with GV_BUILD_BENCH=ON (default DIR: build-rel, a Release build);
# builds gridvale-server, gridvale-seed and bench_service_rush there (unless
# --no-build). Exits 1 when a set-up had failed requests or lost picks.
# For the bench only, the servers hash passwords at the cheapest Argon2id cost
# and allow many failed log-ins: the log-in phase is not what is measured.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-rel"
players=10000
clients=200
pool_size=1000
wrk_seconds=10
make=1
server_binary=""
failed=0
setups=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "${2:?}" && pwd)"; shift 2 ;;
    --no-build) make=0; shift ;;
    --server) server_binary="${2:?}"; shift 2 ;;
    --players) players="${2:?}"; shift 2 ;;
    --clients) clients="${2:?}"; shift 2 ;;
    --pool-size) pool_size="${2:?}"; shift 2 ;;
    --wrk-seconds) wrk_seconds="${2:?}"; shift 2 ;;
    sqlite|pg1|pg2) setups+=("$1"); shift ;;
    *) echo "usage: $0 [--build DIR] [--no-build] [--server BINARY] [--players N] [--clients C] [--pool-size S] [--wrk-seconds S] [sqlite] [pg1] [pg2]" >&2
       exit 2 ;;
  esac
done
[ ${#setups[@]} -gt 0 ] || setups=(sqlite pg1 pg2)

[ "$make" -eq 0 ] || cmake --build "$build" --target gridvale-server gridvale-seed bench_service_rush >/dev/null
server="${server_binary:-$build/src/server/gridvale-server}"
seed="$build/tools/season/gridvale-seed"
rush="$build/bench/bench_service_rush"

work="$(mktemp -d /tmp/gridvale-rush.XXXXXX)"
pids=()
pg_data=""
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$pg_data" ]; then
    runuser -u postgres -- /usr/lib/postgresql/15/bin/pg_ctl -D "$pg_data" -m fast stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$seed" "$work/season" >/dev/null
# Mid-season: week 11 is over, all 16 games of week 12 are open.
printf '2026-11-24T12:00:00Z' > "$work/clock"

# A private PostgreSQL cluster (it refuses to run as root: as postgres then).
# The bench keeps PostgreSQL durable (fsync on) but commits without waiting for
# the disk, as SQLite does here in WAL mode with synchronous=NORMAL.
start_postgres() {
  local bin=/usr/lib/postgresql/15/bin
  pg_data="$work/pg/data"
  mkdir -p "$work/pg/socket"
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown -R postgres: "$work/pg"
    chmod 755 "$work"
    as=(runuser -u postgres --)
  fi
  "${as[@]}" "$bin/initdb" -D "$pg_data" -U gridvale --auth=trust -E UTF8 --locale=C >/dev/null
  pg_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  "${as[@]}" "$bin/pg_ctl" -D "$pg_data" -l "$work/pg/server.log" -w -o \
    "-c listen_addresses=127.0.0.1 -p $pg_port -k $work/pg/socket -c synchronous_commit=off -c max_connections=600 -c shared_buffers=128MB" \
    start >/dev/null
}

# Writes a server configuration: $1 file, $2 store lines, $3 threads.
write_config() {
  cat > "$1" <<CONF
[server]
address=127.0.0.1
port=0
threads=$3

[store]
$2

[service]
clock_file=$work/clock
login_attempts=100000
login_attempts_per_address=1000000

[passwords]
argon2_ops=1
argon2_memory_kib=8
CONF
}

# Starts a server on $1 and sets $url and $pid.
start_server() {
  local log="$1.log"
  "$server" --config "$1" serve 2> "$log" &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 1 100); do
    url=$(grep -o 'listening on http://[0-9.]*:[0-9]*' "$log" | head -1 | sed 's/listening on //') || true
    [ -n "$url" ] && return 0
    sleep 0.1
  done
  echo "the server did not start:" >&2
  cat "$log" >&2
  exit 1
}

run_setup() {
  local name="$1" processes=1 store
  case "$name" in
    sqlite) store="data_folder=$work/sqlite" ;;
    pg1|pg2)
      [ -n "$pg_data" ] || start_postgres
      psql -h 127.0.0.1 -p "$pg_port" -U gridvale -d postgres -qc "CREATE DATABASE rush_$name" >/dev/null
      store="database=postgresql://gridvale@127.0.0.1:$pg_port/rush_$name" ;;
  esac
  [ "$name" = pg2 ] && processes=2
  # Each client keeps a connection, and a connection keeps a worker thread
  # while it lives: every process gets a worker for each of its clients.
  local threads=$(( clients / processes + 8 ))
  [ "$threads" -le 256 ] || threads=256
  local args=(--players "$players" --clients "$clients" --pool-size "$pool_size" --wrk-seconds "$wrk_seconds"
              --admin rush --password rush-password)
  for i in $(seq 1 "$processes"); do
    local config="$work/$name-$i.conf"
    write_config "$config" "$store" "$threads"
    if [ "$i" -eq 1 ]; then
      "$server" --config "$config" migrate >/dev/null 2>&1
      printf 'rush-password\n' | "$server" --config "$config" admin add rush >/dev/null 2>&1
      "$server" --config "$config" publish --from-database "$work/season/data/gridvale.db" --league NFL >/dev/null 2>&1
    fi
    start_server "$config"
    args+=(--url "$url" --server-pid "$pid")
  done
  echo "== $name: $players players, $clients clients, $processes process(es) with $threads worker threads each"
  echo "   (bench settings: Argon2id at ops 1, 8 KiB; log-in limits raised; PostgreSQL synchronous_commit=off)"
  if ! "$rush" "${args[@]}"; then
    echo "   (the rush reported errors or lost picks)"
    failed=1
  fi
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  pids=()
}

for s in "${setups[@]}"; do
  run_setup "$s"
done
exit "$failed"
