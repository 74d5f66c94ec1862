#!/bin/sh
# Makes a per-user MSI installer of the unpacked program folder, with wixl (msitools):
#   windows/make-msi.sh FOLDER VERSION OUT.msi
# It installs into the user's own programs folder (%LOCALAPPDATA%\Programs\Involute), adds
# a Start-menu entry, and is removed from "Apps and features"; no administrator is needed.
set -eu
folder=$(cd "$1" && pwd)
version=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One component a file, under the install folder, as wixl-heat lists them.
(cd "$folder" && find . -type f | sed 's|^\./||' | sort) |
  sed "s|^|$folder/|" |
  wixl-heat --prefix "$folder/" --var var.SourceDir --directory-ref INSTALLDIR \
            --component-group ProgramFiles --win64 > "$work/files.wxs"

wixl --arch x64 -D SourceDir="$folder" -D Version="$version" \
     -o "$out" "$here/involute.wxs" "$work/files.wxs"
echo "$out: $(du -k "$out" | cut -f1) KiB"
