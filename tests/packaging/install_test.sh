#!/bin/bash
# The installed tree, as a user gets it from `cmake --install`:
#   install_test.sh BUILD_DIR SOURCE_DIR
# Installs the build into a fresh prefix and checks that the tool finds its
# libraries and its default dictionary from any folder, also after the
# tree is moved; that the examples build against the installed library
# through pkg-config and through find_package and answer as the tool does;
# that the manual page renders and the bash completion completes.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }
# Nothing from the caller's environment chooses for the installed tree.
unset LEXORA_DICT LEXORA_CODEPAGE LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH

prefix=$work/first/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

# A small default dictionary of our own, in place of the installed one.
cat >"$work/small.src" <<'SRC'
%kind 1
%codepage 1252

run
  /r^n/
  vi. move fast on foot
  = ran, run

wolf
  n. a wild dog

zebra
  n. a striped horse
SRC
"$prefix/bin/lexora" build "$work/small.src" -o "$prefix/share/lexora/dmlex.dic"

expected_lookup='running -> run  /r^n/
  vi. move fast on foot
  extended:
    ran, run'
expected_example='running: run /r^n/
  vi.move fast on foot;
  extended: ran, run
  then: wolf zebra
wolves: wolf
  n.a wild dog;
  then: zebra'

elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
check_tool() {
  local got
  got=$(cd "$elsewhere" && "$1/bin/lexora" running) ||
    fail "$1/bin/lexora running failed"
  [ "$got" = "$expected_lookup" ] || fail "lexora running through $1 gave: $got"
  # LEXORA_DICT names another default.
  cp "$1/share/lexora/dmlex.dic" "$work/other.dic"
  got=$(cd "$elsewhere" && LEXORA_DICT=$work/other.dic "$1/bin/lexora" browse --count 2 wolf)
  [ "$got" = "wolf
zebra" ] || fail "browse with LEXORA_DICT gave: $got"
  rm -f "$work/other.dic"
}
check_tool "$prefix"

# The libraries are found through RPATH alone.
libdir=$(dirname "$(find "$prefix" -name liblexora.so.1 -print -quit)")
[ -n "$libdir" ] || fail "no liblexora.so.1 installed"
[ -e "$libdir/xfile.so.1" ] || fail "no xfile.so.1 next to liblexora.so.1"
for f in "$prefix/include/lexora/lexora.h" "$prefix/include/lexora/lexora.hpp" \
         "$libdir/pkgconfig/lexora.pc" "$libdir/cmake/Lexora/LexoraConfig.cmake" \
         "$prefix/share/man/man1/lexora.1" \
         "$prefix/share/bash-completion/completions/lexora" \
         "$prefix/lib/systemd/system/lexora-serve.service" \
         "$prefix/share/doc/lexora/copyright"; do
  [ -f "$f" ] || fail "$f is not installed"
done
grep -q "Princeton University" "$prefix/share/doc/lexora/copyright" ||
  fail "the copyright file lacks the WordNet licence"
soname=$(objdump -p "$libdir/liblexora.so.1" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = liblexora.so.1 ] || fail "liblexora's soname is '$soname'"
soname=$(objdump -p "$libdir/xfile.so.1" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = xfile.so.1 ] || fail "xfile's soname is '$soname'"

# The examples, both ways, against the installed tree, run from elsewhere.
build_examples() {
  local prefix=$1 libdir=$2 out=$3
  mkdir -p "$out/make" "$out/cmake"
  cp "$source/examples/lookup.c" "$source/examples/lookup.cpp" \
     "$source/examples/Makefile" "$out/make/"
  PKG_CONFIG_PATH=$libdir/pkgconfig make -s -C "$out/make" \
    CFLAGS="-O2 -Wall -Wextra -Werror" CXXFLAGS="-O2 -Wall -Wextra -Werror" >/dev/null
  cmake -S "$source/examples" -B "$out/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >/dev/null
  cmake --build "$out/cmake" >/dev/null
}
run_examples() {
  local out=$1 program got
  for program in "$out/make/lookup-c" "$out/make/lookup-cpp" \
                 "$out/cmake/lookup-c" "$out/cmake/lookup-cpp"; do
    got=$(cd "$elsewhere" && "$program" running wolves) ||
      fail "$program running wolves failed"
    [ "$got" = "$expected_example" ] || fail "$program gave: $got"
    # -d names the dictionary; a missing one is an error with its name.
    got=$(cd "$elsewhere" && "$program" -d "$work/missing.dic" run 2>&1) &&
      fail "$program opened a missing dictionary"
    case $got in *missing.dic*) ;; *) fail "$program said: $got" ;; esac
  done
}
build_examples "$prefix" "$libdir" "$work/examples"
run_examples "$work/examples"

# A moved tree keeps working: every part finds the others relatively.
mkdir -p "$work/second"
mv "$prefix" "$work/second/prefix"
moved=$work/second/prefix
check_tool "$moved"
build_examples "$moved" "${libdir/$prefix/$moved}" "$work/examples-moved"
run_examples "$work/examples-moved"

# The manual page renders without warnings and names every subcommand.
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$moved/share/man/man1/lexora.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page gives warnings: $warnings"
  page=$(MANWIDTH=80 man -l "$moved/share/man/man1/lexora.1" 2>/dev/null)
  for sub in lookup browse build dump check info; do
    grep -q "lexora $sub" <<<"$page" || fail "the manual page lacks lexora $sub"
  done
fi

# The bash completion offers the subcommands and their options.
got=$(bash -c 'source "$1"; COMP_WORDS=(lexora br); COMP_CWORD=1; _lexora;
               echo "${COMPREPLY[*]}"; COMP_WORDS=(lexora browse --r); COMP_CWORD=2;
               _lexora; echo "${COMPREPLY[*]}"' _ \
        "$moved/share/bash-completion/completions/lexora")
[ "$got" = "browse
--reverse" ] || fail "the completion gave: $got"
echo "install_test: passed"
