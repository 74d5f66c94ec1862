#!/bin/bash
# The proof that the Windows program works, under Wine on this machine:
#   windows/test.sh WINDOWS_BUILD CACHE VERSION LINUX_BUILD
# 1. every test suite, cross-built, under Wine with the offscreen platform;
# 2. the zip unpacked into an empty folder and a fresh Wine prefix: --version, and the
#    files of two figures against the Linux build's;
# 3. the real windows, with Wine's own Windows platform on a private X server.
set -euo pipefail
build=$(cd "$1" && pwd)
cache=$2
version=$3
linux=$(cd "$4" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "windows-test: $*" >&2; exit 1; }
step() { echo "== $*"; }

step "test suites under Wine"
WINEPREFIX=$cache/wine "$here/wine-run.sh" "$cache" wineboot --init >/dev/null 2>&1 || true
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2)

step "the zip in an empty folder and a fresh Wine prefix"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
unzip -q "$build/involute-$version-windows-x64.zip" -d "$work/unpacked"
program=$work/unpacked/involute-$version-windows-x64/involute.exe
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
wine() { /usr/lib/wine/wine64 "$@"; }
wineboot --init >/dev/null 2>&1 || true

out=$(wine "$program" --version | tr -d '\r')
[ "$out" = "involute $version" ] || fail "--version printed '$out'"
echo "involute.exe --version: $out"

# The same figures from both builds, compared: the pictures pixel for pixel, the numbers
# to within 1e-12 of the figure's size (40 units).
compare_numbers() {   # FILE_A FILE_B: every number of one against the other's
  paste -d ' ' <(grep -oE -- '-?[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?' "$1") \
               <(grep -oE -- '-?[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?' "$2") |
    awk -v what="$1" 'NF != 2 { bad = 1 } { d = $1 - $2; if (d < 0) d = -d; if (d > worst) worst = d }
        END { if (bad || NR == 0) { print what ": the files hold different numbers of values"; exit 1 }
              printf "%s: %d values, largest difference %g\n", what, NR, worst; exit !(worst <= 40e-12) }'
}
for figure in default pen; do
  args=()
  [ "$figure" = pen ] && args=(-P 1)
  mkdir -p "$work/$figure/linux" "$work/$figure/windows"
  "$linux/app/involute" "${args[@]}" --png "$work/$figure/linux/f.png" --svg "$work/$figure/linux/f.svg" \
      --csv "$work/$figure/linux/f.csv" --gif "$work/$figure/linux/f.gif"
  (cd "$work/$figure/windows" &&
   wine "$program" "${args[@]}" --png f.png --svg f.svg --csv f.csv --gif f.gif) ||
    fail "$figure: involute.exe failed"
  for f in png svg csv gif; do [ -s "$work/$figure/windows/f.$f" ] || fail "$figure: no $f written"; done
  differ=$(compare -metric AE "$work/$figure/linux/f.png" "$work/$figure/windows/f.png" null: 2>&1 || true)
  echo "$figure: PNG pixels that differ: $differ"
  [ "$differ" = 0 ] || fail "$figure: the PNGs differ"
  convert "$work/$figure/linux/f.gif" -coalesce "$work/$figure/linux/frame-%03d.png"
  convert "$work/$figure/windows/f.gif" -coalesce "$work/$figure/windows/frame-%03d.png"
  frames_l=$(ls "$work/$figure/linux"/frame-*.png | wc -l)
  frames_w=$(ls "$work/$figure/windows"/frame-*.png | wc -l)
  [ "$frames_l" = "$frames_w" ] || fail "$figure: GIF frames $frames_w, on Linux $frames_l"
  last=$(ls "$work/$figure/linux"/frame-*.png | tail -n 1 | xargs basename)
  differ=$(compare -metric AE "$work/$figure/linux/$last" "$work/$figure/windows/$last" null: 2>&1 || true)
  echo "$figure: GIF $frames_w frames; last picture's pixels that differ: $differ"
  [ "$differ" = 0 ] || fail "$figure: the GIFs' last pictures differ"
  compare_numbers "$work/$figure/linux/f.csv" "$work/$figure/windows/f.csv" || fail "$figure: the CSVs differ"
  compare_numbers "$work/$figure/linux/f.svg" "$work/$figure/windows/f.svg" || fail "$figure: the SVGs differ"
  if cmp -s "$work/$figure/linux/f.svg" "$work/$figure/windows/f.svg"; then echo "$figure: SVG byte for byte the same"; fi
done

step "the real windows under Wine's Windows platform"
"$here/gui-test.sh" "$program" "$work" "$work/default/linux/f.png" "$linux/tools/involute_find_picture"
