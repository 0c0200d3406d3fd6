#!/usr/bin/env bash
# Wine for the Windows build, found in one place.
#   source scripts/wine-settings.sh BUILD_DIR PREFIX
#       exports the settings of scripts/wine.env and WINEPREFIX=PREFIX (made when missing),
#       and sets `wine` to the loader that BUILD_DIR's configuration found.
#   scripts/wine-settings.sh --loader BUILD_DIR
#       prints that loader.

# The loader the toolchain file found (Wine's own 64-bit one where there is one: the `wine`
# wrapper warns on every start that the 32-bit half is missing), or the first on PATH.
wine_loader() {
  local found
  found=$(sed -n 's/^QUARVEL_WINE:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null)
  [[ -x "$found" ]] || found=$(command -v wine64 || command -v wine)
  echo "$found"
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  [[ "${1:-}" == --loader && -n "${2:-}" ]] || { echo "usage: $0 --loader BUILD_DIR" >&2; exit 2; }
  wine_loader "$2"
  exit
fi

while IFS='=' read -r key value; do
  [[ "$key" =~ ^[A-Z]+$ ]] && export "$key=$value"
done <"$(dirname "${BASH_SOURCE[0]}")/wine.env"
export WINEPREFIX="$2"
mkdir -p "$WINEPREFIX"
wine=$(wine_loader "$1")
