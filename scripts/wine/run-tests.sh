#!/bin/bash
# Builds everything for Windows x86_64 and the server for i686 with
# MinGW-w64, and runs every Windows test (among them the static checks of
# both server modules) under Wine in a fresh prefix inside the x86_64 build.
#   scripts/wine/run-tests.sh
# Build folders: build-win64 and build-win32, or $LEXORA_WIN64_BUILD and
# $LEXORA_WIN32_BUILD. With $LEXORA_DICT_FILE naming a natively built
# dmlex.dic, both builds put it next to their Lexora.DLL as its default.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
b64=${LEXORA_WIN64_BUILD:-build-win64}
b32=${LEXORA_WIN32_BUILD:-build-win32}
jobs=${LEXORA_JOBS:-3}
dict=()
if [ -n "${LEXORA_DICT_FILE:-}" ]; then
  dict=(-DLEXORA_DICT_FILE="$(realpath "$LEXORA_DICT_FILE")")
fi

# i686: everything is compiled and linked (these machines cannot run it).
cmake -S . -B "$b32" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DLEXORA_DEFAULT_DICT=OFF -DLEXORA_BUILD_BENCH=OFF "${dict[@]}" >/dev/null
cmake --build "$b32" -- -j"$jobs"

cmake -S . -B "$b64" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
  -DLEXORA_DEFAULT_DICT=OFF -DLEXORA_I686_DLL="$root/$b32/bin/Lexora.DLL" "${dict[@]}" >/dev/null
cmake --build "$b64" -- -j"$jobs"

source scripts/wine/prefix.sh "$b64/wineprefix"
cd "$b64"
ctest --output-on-failure -j"$jobs"
