#!/bin/bash
# Starts and stops Debian's dictd serving WordNet (Debian's dict-wn) on a
# loopback port of the caller's choosing, as a process of its own: its own
# configuration file, log and process id in a folder of the caller's, never
# the system's dictd or its port. For comparisons with lexora serve.
#
#   scripts/dictd-wordnet.sh start DIR PORT   start it, wait until it answers
#   scripts/dictd-wordnet.sh stop DIR         stop it (and wait for the end)
#
# Run as root, dictd gives up root for its own user before it opens its
# log, so the folder and the log are made open to it. The database is
# named wn. Exit status 0 on success, 1 when dictd or dict-wn is missing
# or dictd does not answer within 30 seconds, 2 on a usage error.
set -euo pipefail

INDEX=${LEXORA_DICTD_WN_INDEX:-/usr/share/dictd/wn.index}
DATA=${LEXORA_DICTD_WN_DICT:-/usr/share/dictd/wn.dict.dz}

usage() {
  echo "usage: scripts/dictd-wordnet.sh start DIR PORT | stop DIR" >&2
  exit 2
}
fail() { echo "dictd-wordnet: $*" >&2; exit 1; }

# Whether something answers a DICT banner on 127.0.0.1:$1.
answers() {
  (
    exec 3<>"/dev/tcp/127.0.0.1/$1" || exit 1
    IFS= read -r -t 5 line <&3 || line=
    [[ $line == 220* ]]
  ) 2>/dev/null
}

start() {
  local dir=$1 port=$2
  [[ $port =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] ||
    fail "not a port: '$port'"
  command -v dictd >/dev/null || fail "dictd is not installed (scripts/setup.sh)"
  [ -r "$INDEX" ] && [ -r "$DATA" ] || fail "dict-wn is not installed (scripts/setup.sh)"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ -f "$dir/dictd.pid" ] && kill -0 "$(cat "$dir/dictd.pid")" 2>/dev/null; then
    fail "a dictd started here is running already (stop it first)"
  fi
  if answers "$port"; then
    fail "port $port is taken by another server"
  fi
  cat >"$dir/dictd.conf" <<CONF
global {
  listen_to 127.0.0.1
  # clients served at once, above the most the benchmark suite starts
  limit 200
  # no end to the commands of one connection (2,000 by default): the
  # benchmark suite sends thousands on one
  limit_queries 0
}
access {
  allow 127.0.0.1
}
database wn {
  data "$DATA"
  index "$INDEX"
}
CONF
  : >"$dir/dictd.log"
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$dir"
    chmod 666 "$dir/dictd.log"
  fi
  # In the foreground of a background job: the process id is its own.
  dictd --config "$dir/dictd.conf" --port "$port" --fast-start \
    -L "$dir/dictd.log" -d nodetach </dev/null >>"$dir/dictd.out" 2>&1 &
  echo $! >"$dir/dictd.pid"
  local i
  for i in $(seq 300); do
    if answers "$port"; then return 0; fi
    kill -0 "$(cat "$dir/dictd.pid")" 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/dictd.out" "$dir/dictd.log" >&2 || true
  stop "$dir" || true
  fail "dictd did not answer on 127.0.0.1:$port"
}

stop() {
  local dir=$1 pid i
  [ -f "$dir/dictd.pid" ] || return 0
  pid=$(cat "$dir/dictd.pid")
  rm -f "$dir/dictd.pid"
  kill -TERM "$pid" 2>/dev/null || return 0
  for i in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

case "${1:-}" in
  start) [ $# -eq 3 ] || usage; start "$2" "$3" ;;
  stop) [ $# -eq 2 ] || usage; stop "$2" ;;
  *) usage ;;
esac
