#!/bin/bash
# Builds the Debian package of a built tree, installs it on this machine
# with apt-get, uses it from another folder as a user would (the tool, the
# manual page, the library example built through pkg-config and through
# find_package), and removes it again, leaving the machine as it was.
#
#   scripts/package-test.sh [BUILD_DIR]      (default: build)
#
# Runs as root or through sudo. A lexora package installed before is never
# touched: the script stops instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(cd "${1:-build}" && pwd)

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
APT=(apt-get -o DPkg::Lock::Timeout=900 -y -q)
fail() { echo "package-test: $*" >&2; exit 1; }
installed() {
  dpkg-query -W -f='${Status}' lexora 2>/dev/null | grep -q " installed$"
}

if installed; then
  fail "a lexora package is installed already; it is left alone: remove it
(apt-get remove lexora) and run this again"
fi

# The package.
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >"$build/package.log" 2>&1) ||
  { cat "$build/package.log" >&2; fail "cpack failed"; }
debs=("$build"/package/lexora_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single lexora_*.deb in $build/package"
deb=$(basename "${debs[0]}")
echo "package-test: built $deb ($(du -h "${debs[0]}" | cut -f1))"

work=$(mktemp -d)
we_installed=
cleanup() {
  if [ -n "$we_installed" ] && installed; then
    DEBIAN_FRONTEND=noninteractive $SUDO "${APT[@]}" remove --purge lexora >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build/package" &&
   DEBIAN_FRONTEND=noninteractive $SUDO "${APT[@]}" install "./$deb" >"$work/install.log" 2>&1) ||
  { cat "$work/install.log" >&2; fail "apt-get install ./$deb failed"; }
we_installed=1
echo "package-test: installed"

# Nothing from the caller's environment helps the installed files.
unset LEXORA_DICT LEXORA_CODEPAGE LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH
cd "$work"

# The tool, from another folder, with its default dictionary, in the short
# form and in the long one.
[ "$(command -v lexora)" = /usr/bin/lexora ] || fail "lexora is not /usr/bin/lexora"
out=$(lexora lookup --json churches) || fail "lexora lookup churches failed"
case $out in
  *'"found": true, "title": "church"'*) ;;
  *) fail "lexora lookup churches gave: $out" ;;
esac
lexora running churches
lexora --version

# The manual page.
if grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  echo "package-test: dpkg leaves manual pages out on this machine; rendering the packaged one" >&2
  dpkg-deb -x "$build/package/$deb" "$work/deb"
  page=$(MANWIDTH=80 man -l "$work/deb/usr/share/man/man1/lexora.1" 2>&1)
else
  page=$(MANWIDTH=80 man lexora 2>&1) || fail "man lexora failed: $page"
fi
grep -q "lexora lookup" <<<"$page" || fail "man lexora shows: $page"
echo "package-test: man lexora shows $(wc -l <<<"$page") lines"

# The library example, built through pkg-config and through find_package
# against the installed files only.
mkdir -p make cmake
cp "$source_dir"/examples/lookup.c "$source_dir"/examples/lookup.cpp \
   "$source_dir"/examples/Makefile make/
make -s -C make >/dev/null || fail "the example does not build through pkg-config"
cmake -S "$source_dir/examples" -B cmake -DCMAKE_BUILD_TYPE=Release >/dev/null ||
  fail "find_package(Lexora) failed"
cmake --build cmake >/dev/null || fail "the example does not build through find_package"
for program in make/lookup-c make/lookup-cpp cmake/lookup-c cmake/lookup-cpp; do
  out=$("./$program" churches) || fail "$program churches failed: $out"
  case $out in
    "churches: church "*) ;;
    *) fail "$program churches gave: $out" ;;
  esac
done
echo "package-test: the library example answers: $(head -1 <<<"$out")"

# Removed again, nothing left behind.
cd /
# --purge: the package's scripts leave no trace in dpkg's records either.
DEBIAN_FRONTEND=noninteractive $SUDO "${APT[@]}" remove --purge lexora >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "apt-get remove --purge lexora failed"; }
we_installed=
installed && fail "lexora is still installed"
status=$(dpkg-query -W -f='${Status}' lexora 2>/dev/null || true)
case $status in
  "" | "unknown ok not-installed" | "purge ok not-installed") ;;
  *) fail "after the removal dpkg says: $status" ;;
esac
for path in /usr/bin/lexora /usr/share/lexora /usr/include/lexora \
            /usr/share/man/man1/lexora.1 /usr/share/doc/lexora; do
  [ ! -e "$path" ] || fail "$path is left after the removal"
done
if compgen -G "/usr/lib/liblexora*" >/dev/null || compgen -G "/usr/lib/*/liblexora*" >/dev/null; then
  fail "liblexora is left after the removal"
fi
echo "package-test: removed; passed"
