# Sourced by the Windows test scripts: a fresh Wine prefix in the given
# folder, one wineserver kept for the whole run (each Wine start then
# costs milliseconds, where a 32-bit start after the server has gone
# takes seconds), and that wineserver ended when the caller exits.
#   source scripts/wine/prefix.sh FOLDER win64|win32
# A win64 prefix runs under the 64-bit loader, called directly: once the
# 32-bit loader is installed, /usr/bin/wine prefers it. A win32 prefix
# (WINEARCH=win32) runs under the 32-bit loader.

case "${2:-win64}" in
  win64) WINE_LOADER=${WINE64:-/usr/lib/wine/wine64}; unset WINEARCH ;;
  win32) WINE_LOADER=${WINE32:-/usr/lib/wine/wine}; export WINEARCH=win32 ;;
  *) echo "prefix.sh: unknown prefix kind $2" >&2; return 2 ;;
esac
WINESERVER=${WINESERVER:-$(command -v wineserver 2>/dev/null || echo /usr/lib/wine/wineserver)}
export WINEPREFIX="$(realpath -m "$1")"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

lexora_wine_stop() {
  "$WINESERVER" -k 2>/dev/null || true
}

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
echo "wine: preparing a fresh ${2:-win64} prefix in $WINEPREFIX" >&2
# The kept server first, so that wineboot and everything after use it.
"$WINESERVER" -p
trap lexora_wine_stop EXIT
"$WINE_LOADER" wineboot -i >/dev/null 2>&1
# A new prefix comes out of wineboot with two service managers. Under
# emulation they fight over the services: RpcSs, which every process that
# starts COM needs, comes up only after a timeout of ten seconds or more,
# or not at all. Started again, the prefix has one.
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w
"$WINESERVER" -p
"$WINE_LOADER" cmd.exe /c exit >/dev/null 2>&1
