#!/usr/bin/env bash
# Smoke test of wellory.exe under Wine on Xvfb.
#
# Usage: tests/win32/smoke.sh LABEL BUILD_DIR WELLORY_TOOL
#   LABEL         name of the run in its messages (win64, win32)
#   BUILD_DIR     the directory holding wellory.exe and wellory_win32_tests.exe
#   WELLORY_TOOL  the Linux wellory-tool (writes the demo ROM, renders frames)
#
# It runs the front end's own tests, then starts the editor in a Wine virtual
# desktop on a demo ROM with a Japanese name given on the command line,
# checks the level grid on a screenshot, checks that the thread idles
# between frames, clicks a level and compares the client area with the frame
# wellory-tool renders. Then, as a hand would on a keyboard that repeats
# held keys: a menu item chosen with Alt and its letters, the last one held,
# gives the frame of the command alone; Z held 1.5 s turns the shape once;
# an arrow held a second moves it once per frame (each compared with
# wellory-tool replay); a name with a Euro sign typed into the real Save
# dialog saves exactly that file. Last it closes the window, answers
# "Exit Wellory?" and checks that the program ends.
#
# Every run has what it uses to itself, so that runs from other checkouts,
# the Qt window test or anything else on the machine cannot disturb it: its
# own X server on a display number the server itself picks, and a fresh Wine
# prefix (with its own wineserver) in BUILD_DIR/smoke/prefix, removed at the
# end. Runs on the same BUILD_DIR take turns. Every wait is bounded.
# Screenshots and logs stay in BUILD_DIR/smoke.
set -euo pipefail

label="$1"
build_dir="$(realpath "$2")"
tool="$(realpath "$3")"
out="$build_dir/smoke"

log() { echo "[win32-smoke $label] $*"; }
fail() {
  log "FAILED: $*"
  log "screenshots and logs are in $out"
  exit 1
}

# One run at a time per build directory. Long-lived children get the lock's
# descriptor closed (9>&-), so that nothing left behind can hold it.
exec 9>"$build_dir/smoke.lock"
if ! flock -n 9; then
  log "waiting for another smoke test of $build_dir"
  flock -w 900 9 || fail "another smoke test of $build_dir did not finish"
fi

export WINEPREFIX="$out/prefix"
export WINEDEBUG=-all
# No Mono or Gecko prompt, and no menu entries written to $HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEARCH WINESERVER WINELOADER
# File names and the command line are UTF-8 on the Unix side.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

xvfb_pid=""
desktop_pid=""
stop_wine() {  # ends whatever still runs in this run's prefix, and its wineserver
  [ -d "$WINEPREFIX" ] || return 0
  timeout 20 wineserver -k 9>&- 2>/dev/null || true
  timeout 20 wineserver -w 9>&- 2>/dev/null || true
}
cleanup() {
  [ -n "$desktop_pid" ] && kill "$desktop_pid" 2>/dev/null || true
  stop_wine
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  # About 1 GB; nothing in it is needed to read a failure.
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

started=$(date +%s)
# Left over from a run that was killed.
stop_wine
rm -rf "$out"
mkdir -p "$out/run"

# An X server of our own (see scripts/private-xvfb.sh).
# shellcheck source=scripts/private-xvfb.sh
source "$(dirname "$0")/../../scripts/private-xvfb.sh"
start_private_xvfb "$out" || fail "Xvfb did not start"
timeout 10 xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
log "display $DISPLAY, Wine prefix $WINEPREFIX"
# Held keys repeat after a quarter of a second, 30 times a second.
timeout 10 xset r rate 250 30 || fail "xset cannot set the key repeat"

log "making the Wine prefix"
t0=$(date +%s)
timeout 180 wineboot -i >"$out/wineboot.log" 2>&1 </dev/null 9>&- || fail "wineboot"
timeout 60 wineserver -w 9>&- || true
[ -f "$WINEPREFIX/system.reg" ] || fail "wineboot made no prefix"
log "prefix made in $(($(date +%s) - t0)) s"

# The front end's own tests (menus, dialog templates, sizing).
log "front-end tests"
# In a virtual desktop, where closing a window does not stall; the desktop
# does not pass the exit code on, so the closing line decides.
timeout 120 wine explorer /desktop=tests,1024x768 "$build_dir/wellory_win32_tests.exe" \
  >"$out/frontend-tests.log" 2>&1 </dev/null 9>&- || true
if ! grep -Eq '^[0-9]+ passed, 0 failed' "$out/frontend-tests.log"; then
  cat "$out/frontend-tests.log"
  fail "front-end tests"
fi
grep -E '^[0-9]+ passed, [0-9]+ failed' "$out/frontend-tests.log"

# The X tools below run with a time limit each (the waits of xdotool --sync
# and a server that stops answering would otherwise hang the run).
for x_tool in xdotool xwininfo import convert compare xset; do
  path=$(type -P "$x_tool") || fail "$x_tool is missing"
  eval "$x_tool() { timeout 30 '$path' \"\$@\"; }"
done

cp "$build_dir/wellory.exe" "$out/run/"
demo="デモ.118"  # "demo" in Japanese
"$tool" demo "$out/run/$demo" >/dev/null
cd "$out/run"

# The editor in a virtual desktop at least 730 pixels high: window_scale 1,
# a 520 x 650 client area.
log "starting wellory.exe $demo"
wine explorer /desktop=smoke,1024x768 wellory.exe "$demo" >"$out/wine.log" 2>&1 </dev/null 9>&- &
desktop_pid=$!

window=$(timeout 40 xdotool search --sync --onlyvisible --name '^Wellory( : Level [0-9]+)?$' 2>/dev/null | head -n 1) ||
  fail "no Wellory window appeared"
[ -n "$window" ] || fail "no Wellory window appeared"
sleep 1.5

# xwininfo gives the absolute place (xdotool counts the desktop's offset twice).
info=$(xwininfo -id "$window")
X=$(awk -F: '/Absolute upper-left X/ {print $2 + 0}' <<<"$info")
Y=$(awk -F: '/Absolute upper-left Y/ {print $2 + 0}' <<<"$info")
WIDTH=$(awk -F: '/^ *Width/ {print $2 + 0}' <<<"$info")
HEIGHT=$(awk -F: '/^ *Height/ {print $2 + 0}' <<<"$info")
# The X window holds the whole window, the frame drawn by Wine; the client
# area is 520 x 650 with equal side and bottom borders.
border=$(((WIDTH - 520) / 2))
cx=$((X + border))
cy=$((Y + HEIGHT - 650 - border))
log "window $WIDTH x $HEIGHT at $X,$Y; client at $cx,$cy"
[ "$WIDTH" -gt 520 ] && [ "$HEIGHT" -gt 650 ] || fail "window is $WIDTH x $HEIGHT, smaller than its frame"

client_shot() {  # NAME: screenshot of the client area as NAME.png
  import -window root "$out/$1-screen.png"
  convert "$out/$1-screen.png" -crop "520x650+$cx+$cy" +repage "$out/$1.png"
}
count_colour() {  # FILE COLOUR: how many pixels have exactly that colour
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace gray \
    -format '%[fx:round(mean*w*h)]' info:
}

# The level grid: grid lines in index 116 (64,64,64), outlines in 63 (0,0,240).
client_shot grid
grey=$(count_colour "$out/grid.png" '#404040')
blue=$(count_colour "$out/grid.png" '#0000F0')
log "grid: $grey pixels of index 116, $blue of index 63"
[ "$grey" -gt 2000 ] || fail "the grid lines (index 116) are missing"
[ "$blue" -gt 500 ] || fail "the level outlines (index 63) are missing"
# The grid's corners sit where the frame puts them: (4,64) and (516,576).
for p in 4,300 516,300 200,64 200,576; do
  c=$(convert "$out/grid.png" -format "%[hex:p{$p}]" info:)
  case "$c" in 404040*) ;; *) fail "grid line missing at $p (colour $c): client misplaced?" ;; esac
done

# Between frames the thread idles: CPU time over two seconds.
# The process is the one of this prefix whose command line names wellory.exe.
pid=""
for d in /proc/[0-9]*; do
  case "$({ tr '\0' ' ' <"$d/cmdline"; } 2>/dev/null)" in
    *explorer*) continue ;;
    *wellory.exe*) ;;
    *) continue ;;
  esac
  if { tr '\0' '\n' <"$d/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
    pid=${d#/proc/}
  fi
done
if [ -n "$pid" ]; then
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  t0=$(ticks)
  sleep 2
  t1=$(ticks)
  hz=$(getconf CLK_TCK)
  cpu=$(((t1 - t0) * 100 / (2 * hz)))
  log "CPU use in the level select screen: $cpu% of one core"
  [ "$cpu" -lt 50 ] || fail "the frame loop does not idle ($cpu% CPU)"
else
  log "could not find the process to measure its CPU use"
fi

# Open level 6 (column 1, row 1; its cell centre is (196, 256)).
xdotool mousemove "$((cx + 196))" "$((cy + 256))"
sleep 0.5
for _ in $(seq 50); do
  [ "$(xdotool getwindowname "$window")" = "Wellory : Level 6" ] && break
  xdotool mousemove "$((cx + 196 + 1))" "$((cy + 256))" mousemove "$((cx + 196))" "$((cy + 256))"
  sleep 0.1
done
title=$(xdotool getwindowname "$window")
[ "$title" = "Wellory : Level 6" ] || fail "hovering level 6 titled the window \"$title\""
xdotool click 1
sleep 1.5
client_shot level6
"$tool" render "$demo" --level 6 --out "$out/level6-expected.png" >/dev/null
diff=$(compare -metric AE "$out/level6.png" "$out/level6-expected.png" "$out/level6-diff.png" 2>&1 || true)
log "level 6: $diff pixels differ from wellory-tool render --level 6"
[ "$diff" = "0" ] || fail "the shape view of level 6 differs from the rendered frame ($diff pixels)"

# What the keys below must give, from the headless editor: level 6 opened
# as above, then each command or key alone.
replay_prefix() {
  cat <<SCRIPT
answer open "$out/run/$demo"
command LoadRom
frame
mouse move 196 256
mouse ldown 196 256
frame
mouse lup 196 256
frame
mouse ldown 196 256
frame
mouse lup 196 256
frame 3
command TwoAxisMirror
frame 2
dump frame $out/ref/mirror.png
key down Z
frame
key up Z
frame 2
dump frame $out/ref/turned.png
key down RIGHT
SCRIPT
}
mkdir -p "$out/ref"
{
  replay_prefix
  # The frame drawn after n moves, for n from 0 to 150.
  for n in $(seq 0 150); do printf 'frame\ndump frame %s/ref/right-%d.png\n' "$out" "$n"; done
} >"$out/ref/keys.replay"
"$tool" replay "$out/ref/keys.replay" >"$out/ref/keys.log" || fail "wellory-tool replay of the keys"

same_as() {  # SHOT REFERENCE: whether the two pictures are the same
  [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]
}

# Keys go to the X window with the input focus; a desktop closed earlier on
# this display may have left it nowhere.
timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# Tools > Kaleidoscope > 2-Axis Mirror from the keyboard, X held 200 ms as a
# hand holds it: the letters act in the menu only.
xdotool key alt+t
sleep 0.3
xdotool key k
sleep 0.3
xdotool keydown x
sleep 0.2
xdotool keyup x
sleep 0.5
client_shot mirror
same_as "$out/mirror.png" "$out/ref/mirror.png" ||
  fail "Alt+T, K, X differs from 2-Axis Mirror alone (see mirror.png, ref/mirror.png)"
log "Alt+T, K, X with X held: the frame of 2-Axis Mirror alone"

# Z held past the key repeat delay is one press: one turn.
xdotool keydown z
sleep 1.5
xdotool keyup z
sleep 0.5
client_shot turned
same_as "$out/turned.png" "$out/ref/turned.png" ||
  fail "Z held 1.5 s did not turn the shape exactly once (see turned.png, ref/turned.png)"
log "Z held 1.5 s: one turn"

# An arrow held a second moves the shape on every frame, repeats or not.
xdotool keydown Right
sleep 1
xdotool keyup Right
sleep 0.5
client_shot moved
moves=""
for n in $(seq 0 150); do
  if same_as "$out/moved.png" "$out/ref/right-$n.png"; then
    moves=$n
    break
  fi
done
[ -n "$moves" ] || fail "Right held a second moved the shape by no whole number of frames"
log "Right held a second: $moves moves"
# One per frame at the display's 60 Hz, with room for a busy machine.
[ "$moves" -ge 30 ] && [ "$moves" -le 80 ] ||
  fail "Right held a second moved the shape $moves times, not once per frame"

# File > Save ROM ... from the keyboard, and a name with a Euro sign typed
# into the real dialog: exactly that file holds exactly the image.
saved="aud_save_€.118"
xdotool key alt+f
sleep 0.3
xdotool keydown s
sleep 0.15
xdotool keyup s
dialog=$(timeout 15 xdotool search --sync --onlyvisible --name '^Save ROM 118 File$' 2>/dev/null | head -n 1) ||
  fail "Alt+F, S opened no \"Save ROM 118 File\" dialog"
sleep 0.5
xdotool type --delay 60 "$saved"
sleep 0.3
xdotool key Return
for _ in $(seq 50); do
  [ -f "$out/run/$saved" ] && break
  sleep 0.1
done
[ -f "$out/run/$saved" ] || {
  ls "$out/run" >&2
  fail "no file named $saved was saved"
}
{
  replay_prefix
  printf 'frame %d\nkey up RIGHT\nanswer save %s/ref/saved.118\ncommand SaveRom\n' "$moves" "$out"
} >"$out/ref/save.replay"
"$tool" replay "$out/ref/save.replay" >"$out/ref/save.log" || fail "wellory-tool replay of the save"
cmp -s "$out/run/$saved" "$out/ref/saved.118" || fail "$saved holds other bytes than the image"
sleep 0.5
client_shot after-save
same_as "$out/after-save.png" "$out/ref/right-$moves.png" || fail "Alt+F, S changed the shape"
log "saved $saved through the Save dialog"

# Close: Alt+F4 asks "Exit Wellory?"; OK ends the program.
xdotool mousemove "$((cx + 260))" "$((cy + 600))"
xdotool key alt+F4
box=$(timeout 15 xdotool search --sync --onlyvisible --name '^Wellory$' 2>/dev/null | head -n 1) ||
  fail "Alt+F4 did not ask \"Exit Wellory?\""
sleep 0.5
import -window root "$out/exit-question.png"
xdotool windowfocus "$box" 2>/dev/null || true
xdotool key Return
ended=no
for _ in $(seq 100); do
  if ! kill -0 "$desktop_pid" 2>/dev/null; then
    ended=yes
    break
  fi
  sleep 0.1
done
[ "$ended" = yes ] || fail "the program did not end after OK"
wait "$desktop_pid" 2>/dev/null || true
desktop_pid=""
if [ -n "$pid" ]; then
  for _ in $(seq 100); do
    [ -e "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] || break
    sleep 0.1
  done
  if [ -e "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ]; then
    fail "wellory.exe still runs"
  fi
fi

log "passed in $(($(date +%s) - started)) s"
