#!/bin/sh
# Builds, once, what the web page links against: Qt's base module for WebAssembly, from
# Debian's own source package, with Debian's emscripten. Everything goes into the cache
# folder given as the first argument; a later run finds it there and does nothing.
#
# The sources are fetched through a private list of source archives kept in the cache, so
# the machine's own apt configuration is never touched. SOURCES_FROM may name a folder that
# already holds the same source packages (the Windows build's): their .dsc and tarballs are
# unpacked from there instead of downloaded again.
set -eu

cache=$1
jobs=${JOBS:-$(nproc)}
qt_prefix=$cache/qt

# Qt's wasm build must be of exactly the host's Qt version: it runs the host's moc and rcc.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# The source folder is named after the upstream version: no epoch, no Debian revision.
qt_upstream=${qt_version#*:}; qt_upstream=${qt_upstream%-*}

mkdir -p "$cache/src"

# Qt's CMake for wasm expects an emsdk: a folder with a `.emscripten` naming the emscripten
# root inside it, and `emcc` in that root. Symlinks into Debian's emscripten make one.
emsdk=$cache/emsdk
"$(dirname "$0")/make-emsdk.sh" "$emsdk"
export EMSDK="$emsdk"
# Debian's emscripten runs its JavaScript tools with the machine's node; one that is not
# Debian's does not look in Debian's module folder by itself.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# And with Debian's python, whatever python3 comes first on the PATH.
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}

# The private source list: the same archives the machine installs from, as deb-src.
apt_dir=$cache/apt
fetch_sources() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  mirror=http://deb.debian.org/debian
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    found=$(sed -n 's/^URIs: *\(.*\/debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources | head -n 1)
    [ -n "$found" ] && mirror=$found
  fi
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  cat > "$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${mirror%/debian}/debian-security $codename-security main
LIST
  apt_opts="-o Dir::Etc::SourceList=$apt_dir/sources.list -o Dir::Etc::SourceParts=$apt_dir/sources.list.d
            -o Dir::State::Lists=$apt_dir/lists -o Dir::Cache=$apt_dir/cache"
  # shellcheck disable=SC2086
  apt-get $apt_opts update
  cd "$cache/src"
  # shellcheck disable=SC2086
  apt-get $apt_opts source "$1=$2"
  cd - >/dev/null
}

# $(unpack PACKAGE VERSION UPSTREAM): the unpacked source folder, from SOURCES_FROM when it
# holds that exact version, otherwise from Debian's archive.
unpack() {
  dir=$cache/src/$1-$3
  [ -d "$dir" ] && return 0
  dsc=$1_${2#*:}.dsc
  if [ -n "${SOURCES_FROM:-}" ] && [ -f "$SOURCES_FROM/$dsc" ]; then
    for f in "$SOURCES_FROM/$dsc" "$SOURCES_FROM/$1_$3".orig.* "$SOURCES_FROM/$1_${2#*:}".debian.*; do
      cp "$f" "$cache/src/"
    done
    (cd "$cache/src" && dpkg-source -x "$dsc" "$1-$3")
  else
    fetch_sources "$1" "$2"
  fi
}

# Qt: Core, Gui and Widgets with the wasm platform plugin, static and single-threaded.
# Asyncify lets a program wait inside an event loop of its own (the roll does); Qt's web
# compositor draws through WebGL, so OpenGL stays on. PNG is the only image format the
# program reads or writes. Debian's emscripten is older than the one Qt 6.4 was made with;
# the versions are given so that Qt's checks do not look for an emsdk install.
if [ ! -f "$qt_prefix/.done" ]; then
  unpack qt6-base "$qt_version" "$qt_upstream"
  src=$cache/src/qt6-base-$qt_upstream
  build=$cache/qt-build
  # A build that was configured and then stopped goes on where it stopped.
  if [ ! -f "$build/build.ninja" ]; then
    rm -rf "$build" "$qt_prefix"
    cmake -S "$src" -B "$build" -G Ninja \
      -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten \
      -DCMAKE_TOOLCHAIN_FILE="$emsdk/upstream/emscripten/cmake/Modules/Platform/Emscripten.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DFEATURE_optimize_size=ON \
      -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
      -DQT_HOST_PATH=/usr \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/"$(dpkg-architecture -qDEB_HOST_MULTIARCH)"/cmake \
      -DBUILD_SHARED_LIBS=OFF -DFEATURE_thread=OFF \
      -DQT_QMAKE_DEVICE_OPTIONS=QT_EMSCRIPTEN_ASYNCIFY=1 \
      -DEMCC_VERSION=3.1.6 -DQT_EMCC_RECOMMENDED_VERSION=3.1.14 \
      -DFEATURE_androiddeployqt=OFF \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
      -DFEATURE_opengl=ON -DFEATURE_vulkan=OFF \
      -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
      -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
      -DFEATURE_icu=OFF -DFEATURE_zstd=OFF \
      -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
  fi
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
  cp "$src/LICENSES/LGPL-3.0-only.txt" "$qt_prefix/LICENSE.LGPL3" 2>/dev/null ||
    cp "$src/LICENSE.LGPL3" "$qt_prefix/LICENSE.LGPL3"
  touch "$qt_prefix/.done"
fi
