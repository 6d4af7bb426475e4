#!/bin/bash
# The systemd unit of lexora serve, checked without starting it:
# systemd-analyze verify reads it as systemd would (with the tool built
# here in place of /usr/bin/lexora) and must find nothing to say, the
# command line it starts must be one lexora serve takes, and the unit
# keeps the promises its users rely on.
#   service_unit_test.sh UNIT LEXORA
# Exit status 77 (skipped) where systemd-analyze is not installed.
set -euo pipefail
unit=$1
lexora=$2
fail() { echo "service_unit_test: $*" >&2; exit 1; }

command -v systemd-analyze >/dev/null || { echo "no systemd-analyze: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sed "s|/usr/bin/lexora|$lexora|g" "$unit" > "$work/lexora-serve.service"
said=$(systemd-analyze verify --man=no "$work/lexora-serve.service" 2>&1) ||
  fail "systemd-analyze verify refuses the unit: $said"
[ -z "$said" ] || fail "systemd-analyze verify warns: $said"

# The command line it starts, as lexora reads it.
exec_start=$(sed -n 's/^ExecStart=\(.\+\)$/\1/p' "$work/lexora-serve.service")
[ "$(wc -l <<<"$exec_start")" -eq 1 ] || fail "not one ExecStart: $exec_start"
read -r -a words <<<"$exec_start"
"${words[@]}" --help >/dev/null || fail "lexora does not take: $exec_start"

# A user of its own, a file system it cannot write, no new privileges,
# and only the loopback address unless told otherwise.
for promise in DynamicUser=yes ProtectSystem=strict NoNewPrivileges=yes; do
  grep -qx "$promise" "$unit" || fail "the unit lacks $promise"
done
grep -q -- "--listen 127.0.0.1:" <<<"$exec_start" ||
  fail "the unit does not listen on 127.0.0.1: $exec_start"
echo "service_unit_test: the unit is sound"
