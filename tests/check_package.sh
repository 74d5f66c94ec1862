#!/usr/bin/env bash
# Checks a built Debian package without installing anything:
#   tests/check_package.sh build/involute_<version>_<arch>.deb
# lintian finds no error; the package holds exactly the expected files; it depends on Qt's
# libraries; its menu and software-centre entries validate and point at files it holds; and
# the program unpacked from it answers --version with no display.
set -euo pipefail
deb=$1
fail() { echo "check_package: $*" >&2; exit 1; }

version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
id=io.github.involute.Involute
[ "$(basename "$deb")" = "involute_${version}_${arch}.deb" ] || fail "unexpected file name $(basename "$deb")"

echo "== lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

echo "== files"
expected="./usr/bin/involute
./usr/share/applications/$id.desktop
./usr/share/doc/involute/changelog.gz
./usr/share/doc/involute/copyright
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/involute.1.gz
./usr/share/metainfo/$id.metainfo.xml"
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$actual" = "$expected" ] || fail "files differ from the expected list:
$(diff <(echo "$expected") <(echo "$actual") || true)"

echo "== dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  grep -qw "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# The SVG export is written as text: the program needs no Qt SVG.
! grep -qw libqt6svg6 <<<"$depends" || fail "Depends names libqt6svg6, which the program does not use: $depends"
# The program writes its GIFs with its own coder; only the tests use giflib.
! grep -qw libgif7 <<<"$depends" || fail "Depends names libgif7, which the program does not use: $depends"

echo "== unpacked"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
desktop="$tmp/usr/share/applications/$id.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$tmp/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli rejects the metainfo"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$tmp/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon named $icon"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$tmp/usr/share/metainfo/$id.metainfo.xml")
[ -f "$tmp/usr/share/applications/$launchable" ] || fail "metainfo launches '$launchable', not in the package"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/usr/bin/involute" --version)
[ "$answer" = "involute $version" ] || fail "--version printed '$answer'"

echo "check_package: $(basename "$deb") passed"
