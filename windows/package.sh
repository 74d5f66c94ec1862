#!/bin/sh
# Makes the zip a Windows user unpacks and runs:
#   windows/package.sh BUILD CACHE VERSION
# It holds involute.exe, exactly the DLLs it and its plugins load (read from their import
# tables, recursively), the platform, style and image-format plugins, the licences and a
# README. It also makes the MSI installer when wixl is there.
set -eu
build=$1
cache=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
name=involute-$version-windows-x64
stage=$build/$name
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage"

runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
winpthread=$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-file-name=libwinpthread-1.dll)")
search="$cache/qt/bin $runtime $winpthread"

cp "$build/app/involute.exe" "$stage/"
# Plugins are loaded by name at run time, not imported: the windows, headless rendering for
# the command line, the native look, and the image formats "Save picture" offers.
for plugin in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
              imageformats/qjpeg.dll imageformats/qico.dll imageformats/qgif.dll; do
  if [ -f "$cache/qt/plugins/$plugin" ]; then
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$cache/qt/plugins/$plugin" "$stage/$plugin"
  fi
done

# The DLLs each executable imports, followed until nothing new is found; a DLL found in
# none of the build's folders is Windows' own.
queue=$(find "$stage" -name '*.exe' -o -name '*.dll')
while [ -n "$queue" ]; do
  next=
  for file in $queue; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
      [ -f "$stage/$dll" ] && continue
      for dir in $search; do
        if [ -f "$dir/$dll" ]; then
          cp "$dir/$dll" "$stage/"
          next="$next $stage/$dll"
          break
        fi
      done
    done
  done
  queue=$next
done
x86_64-w64-mingw32-strip --strip-unneeded $(find "$stage" -name '*.exe' -o -name '*.dll')

mkdir -p "$stage/licences"
cp "$top/LICENSE" "$stage/LICENSE.txt"
cp "$cache/qt/LICENSE.LGPL3" "$stage/licences/Qt-LGPL-3.0.txt"
# The LGPL is a set of permissions added to the GPL, whose text goes with it: Qt's own copy
# where its sources are in the cache, else Debian's copy of the same text (a cache unpacked
# from a prebuilt Qt holds no sources).
gpl=$(ls -d "$cache"/src/qt6-base-*/LICENSES/GPL-3.0-only.txt 2>/dev/null | head -n 1)
cp "${gpl:-/usr/share/common-licenses/GPL-3}" "$stage/licences/Qt-GPL-3.0.txt"
# Notepad on older Windows shows only CR LF line ends.
sed -e "s/@VERSION@/$version/" \
    -e "s/@QT_VERSION@/$(dpkg-query -W -f='${Version}' qt6-base-dev)/" \
    -e 's/$/\r/' "$here/README.txt" > "$stage/README.txt"

(cd "$build" && rm -f "$name.zip" && zip -qr -X "$name.zip" "$name")
echo "$build/$name.zip: $(du -k "$build/$name.zip" | cut -f1) KiB"

if command -v wixl >/dev/null; then
  "$here/make-msi.sh" "$stage" "$version" "$build/involute-$version-x64.msi"
fi
