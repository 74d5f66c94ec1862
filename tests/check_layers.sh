#!/bin/sh
# Each folder of the program includes headers of its own and of the folders it may use, and
# no other: the plane knows nothing of the program, the panel only the plane, and what is
# added around them only what lies below it.
set -eu
root=$1
headers_of() { for d in "$@"; do ls "$root/$d" | grep '\.h$' || true; done; }
# Prints each include of folder's files that is not a header of folder or of the others.
strays() {
  folder=$1; shift
  allowed=$(headers_of "$folder" "$@")
  for file in "$root/$folder"/*.cpp "$root/$folder"/*.h; do
    for h in $(sed -n 's/^#include "\([^"]*\.h\)"/\1/p' "$file"); do
      echo "$allowed" | grep -qx "$h" || echo "$file includes $h, from a folder it may not use"
    done
  done
}
found=$(strays Graph2d_2006
        strays ControlPanel Graph2d_2006
        strays Output
        strays Teaching ControlPanel Graph2d_2006
        strays Explore ControlPanel Graph2d_2006
        strays Gears ControlPanel Graph2d_2006 Output
        strays Export Teaching ControlPanel Graph2d_2006 Output)
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi
echo "every folder includes only what it may use"
