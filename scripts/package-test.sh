#!/bin/bash
# Builds the Debian packages (scripts/package.sh, lintian included),
# installs them on this machine with apt-get, uses each from another
# folder as a user would (the tool, its manual page and completion, the
# library examples in C and C++ built through pkg-config and through
# find_package, the Python module), and purges them again, leaving the
# machine as it was: no file, no dpkg record.
#
#   scripts/package-test.sh [BUILD_DIR]      (default: build; the packages
#                                             go to BUILD_DIR/debian)
#
# Runs as root or through sudo. A Lexora package installed before is never
# touched: the script stops instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
out=$build/debian

PACKAGES=(liblexora1 liblexora-dev lexora lexora-data python3-lexora)
SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
APT=(apt-get -o DPkg::Lock::Timeout=900 -y -q)
say() { echo "package-test: $*"; }
fail() { echo "package-test: $*" >&2; exit 1; }
status_of() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true; }
any_installed() {
  local p
  for p in "${PACKAGES[@]}"; do
    case $(status_of "$p") in "" | *" not-installed") ;; *) return 0 ;; esac
  done
  return 1
}
# Every file and folder of the system whose name holds "lexora".
traces() {
  find /usr /etc /lib /var/lib/dpkg /var/lib/systemd -xdev -iname '*lexora*' \
    2>/dev/null | sort
}

if any_installed; then
  fail "a Lexora package is installed already; it is left alone: remove it
(apt-get purge ${PACKAGES[*]}) and run this again"
fi
before=$(traces)

scripts/package.sh "$out"
debs=()
for p in "${PACKAGES[@]}"; do
  f=("$out/${p}_"*.deb)
  [ -f "${f[0]}" ] || fail "no ${p}_*.deb in $out"
  debs+=("${f[0]}")
done

# The library is registered through a trigger, never by a call of
# ldconfig in a maintainer script.
# (Output is read whole before grep looks at it: a grep -q that stops early
# would fail the pipeline under pipefail.)
lib_deb=${debs[0]}
triggers=$(dpkg-deb --ctrl-tarfile "$lib_deb" | tar -xO ./triggers 2>/dev/null || true)
grep -qx "activate-noawait ldconfig" <<<"$triggers" || fail "liblexora1 has no ldconfig trigger"
for deb in "${debs[@]}"; do
  scripts=$(dpkg-deb --ctrl-tarfile "$deb" |
            tar -xO ./preinst ./postinst ./prerm ./postrm 2>/dev/null || true)
  ! grep -q ldconfig <<<"$scripts" || fail "$(basename "$deb") calls ldconfig"
done

work=$(mktemp -d)
we_installed=
purge() {
  DEBIAN_FRONTEND=noninteractive $SUDO "${APT[@]}" purge "${PACKAGES[@]}"
}
cleanup() {
  if [ -n "$we_installed" ]; then purge >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

we_installed=1
DEBIAN_FRONTEND=noninteractive $SUDO "${APT[@]}" install "${debs[@]}" \
  >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install failed"; }
say "installed ${PACKAGES[*]}"

# Nothing from the caller's environment helps the installed files, and the
# programs are the system's (python3 is Debian's, not one earlier on PATH).
unset LEXORA_DICT LEXORA_CODEPAGE LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH PYTHONPATH
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
cd "$work"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# The library: where Debian keeps libraries, known to the dynamic linker.
[ -e "/usr/lib/$multiarch/liblexora.so.1" ] || fail "no /usr/lib/$multiarch/liblexora.so.1"
cache=$(ldconfig -p)
grep -qE "liblexora\.so\.1 .*=> (/usr)?/lib/$multiarch/liblexora\.so\.1$" <<<"$cache" ||
  fail "ldconfig -p does not list liblexora.so.1"

# The tool, from another folder, with its default dictionary, in the short
# form and in the long one.
[ "$(command -v lexora)" = /usr/bin/lexora ] || fail "lexora is not /usr/bin/lexora"
out_json=$(lexora lookup --json churches) || fail "lexora lookup churches failed"
case $out_json in
  *'"found": true, "title": "church"'*) ;;
  *) fail "lexora lookup churches gave: $out_json" ;;
esac
lexora running churches >/dev/null || fail "lexora running churches failed"
say "the tool answers: $(lexora running | head -1)"
lexora --version
# The documents the help names are where it says.
help=$(lexora build --help)
named=$(grep -o '/[^ ]*/source-format\.md' <<<"$help" | head -1)
[ -n "$named" ] && [ -f "$named" ] || fail "lexora build --help names '$named', which is not there"

# The manual page, compressed as Debian keeps them.
if grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  echo "package-test: dpkg leaves manual pages out on this machine; rendering the packaged one" >&2
  dpkg-deb -x "$out"/lexora_*.deb "$work/deb"
  page=$(MANWIDTH=80 man -l "$work/deb/usr/share/man/man1/lexora.1.gz" 2>&1)
else
  [ -f /usr/share/man/man1/lexora.1.gz ] || fail "no /usr/share/man/man1/lexora.1.gz"
  page=$(MANWIDTH=80 man lexora 2>&1) || fail "man lexora failed: $page"
fi
grep -q "lexora lookup" <<<"$page" || fail "man lexora shows: $page"
say "man lexora shows $(wc -l <<<"$page") lines"

# The completion, where bash-completion looks for it.
got=$(bash -c 'source /usr/share/bash-completion/completions/lexora
               COMP_WORDS=(lexora br); COMP_CWORD=1; _lexora; echo "${COMPREPLY[*]}"')
[ "$got" = browse ] || fail "the completion of 'lexora br' gave: $got"

# pkg-config gives the bare flag: the headers and the library are where
# the compilers look anyway.
flags=$(pkg-config --cflags --libs lexora)
[ "${flags% }" = "-llexora" ] || fail "pkg-config --cflags --libs lexora gives: $flags"

# The library examples, built through pkg-config and through find_package
# against the installed files only, with no search path in them.
mkdir -p make cmake
cp "$source_dir"/examples/*.c "$source_dir"/examples/*.cpp \
   "$source_dir"/examples/Makefile make/
make -s -C make >/dev/null || fail "the examples do not build through pkg-config"
cmake -S "$source_dir/examples" -B cmake -DCMAKE_BUILD_TYPE=Release >/dev/null ||
  fail "find_package(Lexora) failed"
cmake --build cmake >/dev/null || fail "the examples do not build through find_package"
for program in make/lookup-c make/lookup-cpp cmake/lookup-c cmake/lookup-cpp; do
  dynamic=$(objdump -p "$program")
  ! grep -qE '^ *(RPATH|RUNPATH) ' <<<"$dynamic" ||
    fail "$program has a search path: $(grep -E 'R(UN)?PATH' <<<"$dynamic")"
  got=$("./$program" churches) || fail "$program churches failed: $got"
  case $got in
    "churches: church "*) ;;
    *) fail "$program churches gave: $got" ;;
  esac
done
say "the library examples answer: $(head -1 <<<"$got")"

# The Python module, with the default dictionary.
got=$(python3 -c "import lexora; print(lexora.Dictionary().lookup('running').title)") ||
  fail "the Python module failed: $got"
[ "$got" = running ] || fail "the Python module looked running up as: $got"
got=$(python3 -m lexora wolves) || fail "python3 -m lexora wolves failed: $got"
case $got in "wolves -> wolf"*) ;; *) fail "python3 -m lexora wolves gave: $got" ;; esac
say "the Python module answers: $(head -1 <<<"$got")"

# Purged again: no package, no record, no file.
cd /
purge >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "apt-get purge failed"; }
we_installed=
for p in "${PACKAGES[@]}"; do
  case $(status_of "$p") in
    "" | "unknown ok not-installed") ;;
    *) fail "after the purge dpkg says of $p: $(status_of "$p")" ;;
  esac
done
after=$(traces)
[ "$after" = "$before" ] ||
  fail "the purge left: $(comm -13 <(echo "$before") <(echo "$after"))"
say "purged; nothing left behind; passed"
