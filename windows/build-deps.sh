#!/bin/sh
# Builds, once, what the Windows program links against: Qt's base module and giflib, from
# Debian's own source packages, cross-compiled with MinGW-w64. Everything goes into the
# cache folder given as the first argument; a later run finds it there and does nothing.
#
# The sources are fetched through a private list of source archives kept in the cache, so
# the machine's own apt configuration is never touched.
set -eu

cache=$1
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-$(nproc)}
qt_prefix=$cache/qt
gif_prefix=$cache/giflib

# Qt's cross build must be of exactly the host's Qt version: it runs the host's moc and rcc.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
gif_version=$(dpkg-query -W -f='${Version}' libgif-dev)

mkdir -p "$cache/src"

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
  apt-get $apt_opts source "qt6-base=$qt_version" "giflib=$gif_version"
}

if [ ! -f "$gif_prefix/.done" ] || [ ! -f "$qt_prefix/.done" ]; then
  if ! ls -d "$cache"/src/qt6-base-*/ "$cache"/src/giflib-*/ >/dev/null 2>&1; then
    fetch_sources
  fi
fi

# giflib: three C files and a header; its own Makefile builds for Unix only.
if [ ! -f "$gif_prefix/.done" ]; then
  src=$(ls -d "$cache"/src/giflib-*/ | head -n 1)
  rm -rf "$gif_prefix" && mkdir -p "$gif_prefix/include" "$gif_prefix/lib" "$gif_prefix/bin"
  obj=$cache/giflib-build && rm -rf "$obj" && mkdir -p "$obj"
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    [ -f "$src/$f.c" ] || continue
    x86_64-w64-mingw32-gcc-posix -O2 -std=gnu99 -c "$src/$f.c" -I"$src" -o "$obj/$f.o"
  done
  x86_64-w64-mingw32-gcc-posix -shared -o "$gif_prefix/bin/libgif-7.dll" "$obj"/*.o \
    -Wl,--out-implib,"$gif_prefix/lib/libgif.dll.a"
  cp "$src/gif_lib.h" "$gif_prefix/include/"
  cp "$src/COPYING" "$gif_prefix/COPYING"
  touch "$gif_prefix/.done"
fi

# Qt: Core, Gui, Widgets and Test with the Windows and offscreen platform plugins, release.
# Debian's source lacks the tablet headers, hence no tablet events; with OpenGL off, the
# dynamic OpenGL switch must go too or the Windows plugin does not compile.
if [ ! -f "$qt_prefix/.done" ]; then
  src=$(ls -d "$cache"/src/qt6-base-*/ | head -n 1)
  build=$cache/qt-build
  # A build that was configured and then stopped goes on where it stopped.
  if [ ! -f "$build/build.ninja" ]; then
    rm -rf "$build" "$qt_prefix"
    cmake -S "$src" -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
      -DQT_HOST_PATH=/usr \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/"$(dpkg-architecture -qDEB_HOST_MULTIARCH)"/cmake \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
      -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
      -DFEATURE_tabletevent=OFF \
      -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
      -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_openssl=OFF \
      -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
  fi
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
  cp "$src/LICENSES/LGPL-3.0-only.txt" "$qt_prefix/LICENSE.LGPL3" 2>/dev/null ||
    cp "$src/LICENSE.LGPL3" "$qt_prefix/LICENSE.LGPL3"
  touch "$qt_prefix/.done"
fi
