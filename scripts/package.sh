#!/bin/bash
# Builds the Debian packages of Lexora from this tree and checks each with
# lintian:
#
#   scripts/package.sh [OUT_DIR]            (default: build/debian)
#
# writes OUT_DIR/liblexora1_*.deb, liblexora-dev_*, lexora_*, lexora-data_*
# and python3-lexora_*. debhelper builds them (packaging/debian/) in a copy
# of the tree's files (what git tracks and what it would add, changes not
# yet committed included), in OUT_DIR/src, with its own build folder. Says
# each step on standard error; the build's and lintian's output go to
# OUT_DIR/build.log and OUT_DIR/lintian.log.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-build/debian}" && cd "${1:-build/debian}" && pwd)
say() { echo "package: $*" >&2; }
fail() { echo "package: $*" >&2; exit 1; }

# The package's version is the project's.
version=$(sed -n 's/^project(lexora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changelog=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
[ "$version" = "$changelog" ] ||
  fail "packaging/debian/changelog is at $changelog, the project at $version: add an entry (dch -v $version)"

say "copying the source tree to $out/src/lexora-$version"
rm -rf "$out/src" "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes
src=$out/src/lexora-$version
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  (while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done) |
  tar -c --null -T - | tar -x -C "$src"
cp -r packaging/debian "$src/debian"

jobs=${LEXORA_JOBS:-$(nproc)}
say "building the packages with dpkg-buildpackage (a few minutes; log: $out/build.log)"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs noddebs" \
   dpkg-buildpackage -b -us -uc >"$out/build.log" 2>&1) ||
  { tail -40 "$out/build.log" >&2; fail "dpkg-buildpackage failed (log: $out/build.log)"; }
mv "$out"/src/*.deb "$out"/
rm -f "$out"/src/*.buildinfo "$out"/src/*.changes
debs=("$out"/*.deb)
for deb in "${debs[@]}"; do
  say "built $(basename "$deb") ($(du -h "$deb" | cut -f1))"
done

say "checking them with lintian (log: $out/lintian.log)"
if ! lintian --fail-on error,warning --display-level '>=warning' \
       "${debs[@]}" >"$out/lintian.log" 2>&1; then
  cat "$out/lintian.log" >&2
  fail "lintian found errors or warnings"
fi
say "lintian: no errors, no warnings"
rm -rf "$out/src"
