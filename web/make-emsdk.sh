#!/bin/sh
# Makes the folder given as the first argument look like an emsdk install to Qt's CMake:
# `.emscripten` names the emscripten root inside it, and that root holds emcc, em++, emar
# and the rest of Debian's emscripten, as symlinks. Debian's own configuration
# (/usr/share/emscripten/.emscripten) still tells emcc where clang, binaryen and node are.
set -eu

emsdk=$1
debian=/usr/share/emscripten
root=$emsdk/upstream/emscripten

[ -x /usr/bin/emcc ] || { echo "emscripten is not installed (apt-get install emscripten)" >&2; exit 1; }

mkdir -p "$root"
for f in "$debian"/* "$debian"/.emscripten; do
  ln -sfn "$f" "$root/$(basename "$f")"
done
# Debian installs the commands in /usr/bin as small scripts that run the .py of their own
# name; under the emsdk's names they do the same.
for tool in emcc em++ emar emranlib emcmake emconfigure emmake em-config emsize emrun; do
  [ -e "/usr/bin/$tool" ] && ln -sfn "/usr/bin/$tool" "$root/$tool"
done
# Qt reads the root from the first quoted path after EMSCRIPTEN_ROOT, relative to EMSDK.
cat > "$emsdk/.emscripten" <<CONF
import os
emsdk_path = os.path.dirname(os.path.abspath(__file__))
EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'
CONF
