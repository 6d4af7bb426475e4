# Sourced by the Windows test scripts: a fresh Wine prefix in the given
# folder, one wineserver kept for the whole run (each Wine start then
# costs milliseconds), and that wineserver ended when the caller exits.
#   source scripts/wine/prefix.sh FOLDER
# Needs wine64 only (32-bit programs cannot run here; wine32 is not used).

WINE64=${WINE64:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-$(command -v wineserver 2>/dev/null || echo /usr/lib/wine/wineserver)}
export WINEPREFIX="$(realpath -m "$1")"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

lexora_wine_stop() {
  "$WINESERVER" -k 2>/dev/null || true
}

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
echo "wine: preparing a fresh prefix in $WINEPREFIX" >&2
# The kept server first, so that wineboot and everything after use it.
"$WINESERVER" -p
trap lexora_wine_stop EXIT
"$WINE64" wineboot -i >/dev/null 2>&1
