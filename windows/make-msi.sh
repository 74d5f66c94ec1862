#!/bin/sh
# Makes a per-user MSI installer of the unpacked program folder, with wixl (msitools):
#   windows/make-msi.sh FOLDER VERSION OUT.msi
# It installs into the user's own programs folder (%LOCALAPPDATA%\Programs\Involute), adds
# a Start-menu entry, and is removed from "Apps and features"; no administrator is needed.
set -eu
folder=$(cd "$1" && pwd)
version=$2
out=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One component a file, under the install folder, as wixl-heat lists them.
# wixl finds the files by names relative to the folder it runs in.
cd "$folder"
find . -type f | sort |
  wixl-heat --prefix ./ --var var.SourceDir --directory-ref INSTALLDIR \
            --component-group ProgramFiles --win64 > "$work/files.wxs"
wixl --arch x64 -D SourceDir=. -D Version="$version" -D Win64=yes \
     -o "$out" "$here/involute.wxs" "$work/files.wxs"
echo "$out: $(du -k "$out" | cut -f1) KiB"
