#!/bin/sh
# The library exports the functions of its interface and nothing else,
# each under the version of the interface that added it, as lexora.map
# lists them; what 1.0 exported stays at LEXORA_1.0.
#   exports_test.sh LIBRARY MAP
set -eu
lib=$1 map=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk '
  /^LEXORA_[0-9.]+ *\{/ { node = $1; print node }
  /^ *lexora_[a-z0-9_]+;/ { sub(/;/, "", $1); print $1 "@@" node }' "$map" |
  sort -u > "$tmp/expected"
nm -D --defined-only "$lib" | awk '{print $3}' | sort -u > "$tmp/actual"
if ! diff "$tmp/expected" "$tmp/actual"; then
  echo "the exports differ from $map (< the map, > the library)"
  exit 1
fi
for f in lexora_version lexora_status_text lexora_default_path lexora_open \
         lexora_close lexora_lookup lexora_title lexora_phonetic \
         lexora_explain lexora_extended lexora_browse lexora_next \
         lexora_previous; do
  grep -qx "$f@@LEXORA_1.0" "$tmp/actual" || { echo "$f is not at LEXORA_1.0"; exit 1; }
done
