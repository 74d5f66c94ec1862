#!/bin/sh
# Runs a program of the Windows build under Wine, finding the DLLs where they were built:
#   windows/wine-run.sh CACHE PROGRAM.exe [ARGUMENTS...]
# CMake uses it to run the cross-built tests; the Wine prefix lives in the cache folder
# unless WINEPREFIX names another.
set -eu
cache=$1
shift

# Wine's drive Z: is the Linux root, so a Linux path becomes a Windows one by its letter.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
winpthread=$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-file-name=libwinpthread-1.dll)")
path=
for dir in "$cache/qt/bin" "$cache/giflib/bin" "$runtime" "$winpthread"; do
  path="$path${path:+;}$(windows_path "$dir")"
done
export WINEPATH="$path"
export QT_PLUGIN_PATH="$(windows_path "$cache/qt/plugins")"
export WINEPREFIX="${WINEPREFIX:-$cache/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: nothing here needs .NET or a browser, and Wine would ask to install them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec /usr/lib/wine/wine64 "$@"
