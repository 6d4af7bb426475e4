#!/bin/bash
# pip_install_test.sh PYTHON SOURCE_DIR LEXORA_TOOL
# `pip install .` as the README gives it, offline: into a new virtual
# environment that sees the system's scikit-build-core, without build
# isolation. The module it installs carries the library inside it, runs
# from another folder and finds a dictionary through LEXORA_DICT.
set -euo pipefail
python=$1 source=$2 tool=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "pip_install_test: $*" >&2; exit 1; }

"$python" -m venv --system-site-packages "$work/venv"
# A copy of the tree: the build leaves nothing in the source folder.
mkdir "$work/src"
(cd "$source" && git ls-files -z --cached --others --exclude-standard 2>/dev/null ||
   find . -path ./build\* -prune -o -type f -print0) |
  (cd "$source" && while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
   tar -c --null -T -) | tar -x -C "$work/src"
"$work/venv/bin/python" -m pip install --quiet --no-index --no-build-isolation \
  "$work/src" >"$work/pip.log" 2>&1 || { cat "$work/pip.log" >&2; fail "pip install failed"; }

module=$(find "$work/venv" -name '_lexora*.so' -print -quit)
[ -n "$module" ] || fail "no compiled module installed"
needed=$(ldd "$module")
! grep -q liblexora <<<"$needed" || fail "the module needs a shared liblexora"
exports=$(nm -D --defined-only "$module" | awk '{print $3}' | grep -E '^(lexora_|CF_)' || true)
[ -z "$exports" ] || fail "the module exports the library's functions: $exports"

printf '%%kind 1\n\nzebra\n  n. a striped horse\n' >"$work/small.src"
"$tool" build "$work/small.src" -o "$work/small.dic"
got=$(cd "$work" && env -u PYTHONPATH LEXORA_DICT="$work/small.dic" "$work/venv/bin/python" -c \
      'import lexora; print(lexora.Dictionary().lookup("zebras").title)')
[ "$got" = zebra ] || fail "the installed module answered: $got"
echo "pip_install_test: passed"
