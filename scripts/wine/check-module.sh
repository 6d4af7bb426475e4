#!/bin/bash
# Static checks of a server module that need no Windows: the four exports
# by name in their ordinal order, and imports of system DLLs and xfile.dll
# only (no MinGW runtime DLL).
#   scripts/wine/check-module.sh PATH/Lexora.DLL x86_64|i686
set -euo pipefail
dll=$1
arch=$2
case "$arch" in
  x86_64) objdump=x86_64-w64-mingw32-objdump; format=pei-x86-64 ;;
  i686) objdump=i686-w64-mingw32-objdump; format=pei-i386 ;;
  *) echo "check-module: unknown architecture $arch" >&2; exit 2 ;;
esac
failures=0
fail() { echo "check-module ($arch): $*" >&2; failures=$((failures + 1)); }

dump=$("$objdump" -p "$dll")
grep -q "file format $format" <<<"$dump" || fail "not a $format module"

# "[Ordinal/Name Pointer] Table" lists the names by ordinal, base 1.
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next}
               on && /^\t\[/ {print $3; next}
               on {exit}' <<<"$dump")
expected=$'DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer'
[ "$exports" = "$expected" ] || fail "exports are:"$'\n'"$exports"
grep -q "Ordinal Base[[:space:]]*1" <<<"$dump" || fail "ordinals do not start at 1"

allowed='^(ADVAPI32|KERNEL32|msvcrt|OLEAUT32|ole32|USER32|xfile)\.dll$'
while read -r name; do
  [[ "$name" =~ $allowed ]] || fail "imports $name"
done < <(awk '/DLL Name:/ {print $3}' <<<"$dump")
grep -q "DLL Name: xfile.dll" <<<"$dump" || fail "does not import xfile.dll"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "check-module ($arch): $dll: exports and imports as expected"
