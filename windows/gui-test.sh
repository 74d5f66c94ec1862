#!/bin/bash
# The Windows program's real windows, under Wine's own Windows platform on a private X
# server, driven as a user would:
#   windows/gui-test.sh INVOLUTE.EXE WORK_FOLDER EXPECTED_PICTURE FIND_PICTURE_TOOL
# Both windows open with their titles; "Setting" and "Start" roll the default involute, which
# the plane shows exactly as the Linux build draws it; Space, F11 and Esc work; a zero radius
# gives the "Involute" box and the program goes on; "Exit" ends it with status 0.
# Screenshots are left in WORK_FOLDER/shots.
set -euo pipefail
program=$1
work=$2
expected=$3
find_picture=$4
shots=$work/shots
mkdir -p "$shots"
fail() { echo "gui-test: $*" >&2; exit 1; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program_pid=
trap 'kill $xvfb 2>/dev/null; [ -n "$program_pid" ] && kill $program_pid 2>/dev/null; true' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

/usr/lib/wine/wine64 "$program" &
program_pid=$!
window() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
panel=$(timeout 60 bash -c "$(declare -f window); window 'Control panel'") || fail "no 'Control panel' window"
plane=$(timeout 60 bash -c "$(declare -f window); window 'Ulvaro'") || fail "no 'Ulvaro' window"
echo "windows open: 'Control panel' ($panel) and 'Ulvaro' ($plane)"
shot() { import -window root "$shots/$1.png"; }
click() { xdotool mousemove --window "$panel" "$1" "$2" click 1; sleep 0.5; }
setting() { click 37 26; }
start() { click 35 58; }

setting
start
sleep 8   # 121 frames at 40 ms, with room to spare
shot after-roll
"$find_picture" "$shots/after-roll.png" "$expected" || fail "the plane does not show the Linux build's picture"

# Space pauses a roll: nothing changes while paused; Space again lets it finish.
setting
start
sleep 1
xdotool key --window "$plane" space
sleep 0.5
shot paused-1
sleep 1
shot paused-2
cmp -s "$shots/paused-1.png" "$shots/paused-2.png" || fail "the picture changed while paused"
xdotool key --window "$plane" space
sleep 8
shot resumed
"$find_picture" "$shots/resumed.png" "$expected" || fail "the roll did not finish after Space"

# F11 makes the plane full screen and back.
xdotool key --window "$plane" F11
sleep 1
geometry=$(xdotool getwindowgeometry "$plane" | sed -n 's/.*Geometry: //p')
shot fullscreen
[ "$geometry" = 1280x1024 ] || fail "F11: the plane is $geometry, not the whole screen"
xdotool key --window "$plane" F11
sleep 1
echo "F11: full screen, and back"

# Esc stops a roll part way: the picture stays as it was left.
setting
start
sleep 1.5
xdotool key --window "$plane" Escape
sleep 0.5
shot stopped-1
sleep 1
shot stopped-2
cmp -s "$shots/stopped-1.png" "$shots/stopped-2.png" || fail "the roll went on after Esc"
echo "Space, Esc: the roll pauses, resumes and stops"

# A zero radius: the fault box, and the program goes on.
xdotool mousemove --window "$panel" 60 198 click --repeat 3 1
xdotool type 0
setting
start
box=$(timeout 20 bash -c "$(declare -f window); window 'Involute'") || fail "no 'Involute' fault box for R = 0"
shot fault
xdotool key --window "$box" Return
sleep 1
kill -0 $program_pid || fail "the program ended after the fault"
echo "R = 0: the 'Involute' box, and the program goes on"

# "Exit" ends the program with status 0.
click 100 58
status=0
timeout 30 tail --pid=$program_pid -f /dev/null || fail "the program did not end after Exit"
wait $program_pid || status=$?
program_pid=
[ "$status" = 0 ] || fail "Exit: status $status"
echo "Exit: status 0"
