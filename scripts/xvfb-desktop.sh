#!/usr/bin/env bash
# The editor window on a desktop: a private virtual X server with a window
# manager (Openbox), driven by xdotool as a hand would drive it.
#
# Usage: scripts/xvfb-desktop.sh WELLORY WELLORY_TOOL OUT_DIR CHECK
#   drag     drag the bottom edge, the right edge and the bottom-right corner:
#            each time the picture area keeps the frame's proportion and
#            shows level 6 exactly as `wellory-tool render --scale` draws it
#   density  at QT_SCALE_FACTOR=2 the full picture is 520 x 650 logical
#            pixels, each a crisp 2 x 2 block
#   special-files  /proc/ typed into the Save dialog and a folder holding a
#            FIFO leave the editor responsive
#   dialog-folder  each file dialog opens in the folder of the file last
#            loaded or saved; nothing is written into the editor's home
#   keys     a menu item chosen by Alt+letters acts alone; a key held past
#            the auto-repeat delay counts once; a held arrow acts every frame
# Every program started has its home and settings folders inside OUT_DIR.
# Needs Xvfb, Openbox, xdotool, x11-utils and ImageMagick.
set -euo pipefail

wellory="$(realpath "$1")"
tool="$(realpath "$2")"
out="$3"
check="$4"
mkdir -p "$out"
rm -rf "${out:?}"/*

xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
  local pid
  for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
  done
}
trap cleanup EXIT

fail() {
  echo "FAIL ($check): $*" >&2
  if [ -f "$out/wellory.log" ]; then sed 's/^/  wellory: /' "$out/wellory.log" >&2; fi
  import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}

# A home of its own for each program: nothing reaches the user's.
home_for() {
  local home="$out/$1-home"
  mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$out/$1-runtime"
  chmod 700 "$out/$1-runtime"
  echo "HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache" \
    "XDG_DATA_HOME=$home/.local/share XDG_STATE_HOME=$home/.local/state" \
    "XDG_RUNTIME_DIR=$out/$1-runtime"
}

# shellcheck source=scripts/private-xvfb.sh
source "$(dirname "$0")/private-xvfb.sh"
screen=1280x1024
[ "$check" = density ] && screen=1280x1600
start_private_xvfb "$out" "$screen" || fail "Xvfb did not start"

# shellcheck disable=SC2046
start_private_openbox "$out/openbox.log" $(home_for wm) || fail "openbox did not start"

# In a sanitizer build, leaks inside the system's D-Bus and font libraries
# are not the editor's; the X keyboard library hands strndup buffers without
# a terminating NUL, which is valid.
printf 'leak:libdbus-1.so\nleak:libfontconfig.so\n' >"$out/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$out/lsan.supp"
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi

"$tool" demo "$out/demo.118" >/dev/null
app_home="$out/wellory-home"

# Starts the editor on FILE (from the folder DIR) and waits until the window
# manager has framed its window: sets window, X, Y, W, H (client area), bar
# (the menu bar's height, where the picture starts) and below (the status
# line's height, below the picture).
start_wellory() {
  local file="$1" dir="$2"
  shift 2
  # shellcheck disable=SC2046
  (cd "$dir" && exec env $(home_for wellory) "$@" "$wellory" "$file") \
    >"$out/wellory.log" 2>&1 </dev/null 9>&- &
  app_pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Wellory' 2>/dev/null | head -n1 || true)
    if [ -n "$window" ] && xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep = >/dev/null; then break; fi
    window=""
    kill -0 "$app_pid" 2>/dev/null || fail "wellory exited early"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no framed window named Wellory appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.3
  geometry
  local picture=""
  for _ in $(seq 20); do
    import -window root "$out/start-screen.png"
    read -r bar picture < <(picture_rows "$out/start-screen.png" "$X" "$Y" "$W" "$H") || true
    [ "${picture:-0}" -eq $((650 * ${density:-1})) ] && break
    sleep 0.1
  done
  [ "${picture:-0}" -eq $((650 * ${density:-1})) ] ||
    fail "client area ${W}x${H} at start shows no picture 650 high (${picture:-none})"
  below=$((H - bar - picture))
  [ "$bar" -gt 0 ] && [ "$bar" -lt $((80 * ${density:-1})) ] ||
    fail "client area ${W}x${H} at start leaves no sensible menu bar ($bar)"
  [ "$below" -gt 0 ] && [ "$below" -lt $((80 * ${density:-1})) ] ||
    fail "client area ${W}x${H} at start leaves no sensible status line ($below)"
}

# The client area on the screen, in device pixels (xdotool's own geometry
# counts the frame twice under a reparenting window manager).
geometry() {
  local info
  info=$(xwininfo -id "$window")
  X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  W=$(awk '/Width:/ {print $2}' <<<"$info")
  H=$(awk '/Height:/ {print $2}' <<<"$info")
}

# The picture's height for a width, as the editor's sizing rule gives it:
# trunc((width / 520.0) * 650.0) in doubles.
picture_height() { awk -v w="$1" 'BEGIN { printf "%d", int((w / 520.0) * 650.0) }'; }

# Waits (at most 5 s) until the client area has kept its size for half a
# second.
wait_settled() {
  local last="" same=0
  for _ in $(seq 50); do
    geometry
    if [ "${W}x${H}" = "$last" ]; then same=$((same + 1)); else same=0; fi
    last="${W}x${H}"
    [ "$same" -ge 5 ] && return 0
    sleep 0.1
  done
  fail "the window's size did not settle (last ${last})"
}

# Picture pixels that differ between the screen and the reference picture
# REF (WxPH, device pixels); tries for up to 3 s while frames catch up.
picture_differences() {
  local ref="$1" name="$2" width="$3" height="$4" differ=""
  for _ in $(seq 12); do
    import -window root "$out/$name-screen.png"
    convert "$out/$name-screen.png" -crop "${width}x${height}+${X}+$((Y + bar))" +repage \
      "$out/$name-picture.png"
    differ=$(compare -metric AE "$out/$name-picture.png" "$ref" null: 2>&1 || true)
    [ "${differ%%.*}" = 0 ] && break
    sleep 0.25
  done
  echo "${differ%%.*}"
}

# Hovers and clicks level N's cell (the window at full size; S device
# pixels per frame pixel).
open_level() {
  local n="$1" s="${2:-1}"
  local cx=$(((128 * ((n - 1) % 4) + 68) * s)) cy=$(((128 * ((n - 1) / 4) + 128) * s))
  xdotool mousemove "$((X + cx))" "$((Y + bar + cy))"
  local title=""
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$window")
    [ "$title" = "Wellory : Level $n" ] && break
    sleep 0.1
  done
  [ "$title" = "Wellory : Level $n" ] || fail "title '$title' after hovering level $n"
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.5
}

# Drags from (X0, Y0) by (DX, DY) in eight steps, as a hand does.
drag() {
  local x0="$1" y0="$2" dx="$3" dy="$4" i
  xdotool mousemove "$x0" "$y0"
  sleep 0.2
  xdotool mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    sleep 0.04
    xdotool mousemove "$((x0 + dx * i / 8))" "$((y0 + dy * i / 8))"
  done
  sleep 0.1
  xdotool mouseup 1
}

# Answers "Exit Wellory?" with OK through the keyboard; the editor must end
# with status 0.
exit_through_the_menu() {
  local box
  box=$(open_exit_question "$window")
  [ -n "$box" ] || fail "no exit question appeared: the editor does not respond"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "wellory still runs after OK"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "wellory exited with $status"
}

check_drag() {
  start_wellory "$out/demo.118" "$out"
  [ "$W" -eq 520 ] || fail "window $W wide at start, expected 520"
  open_level 6
  local edge
  # The edge or corner, where the hand takes it, and how far it moves.
  for edge in bottom right corner; do
    geometry
    case "$edge" in
      bottom) drag "$((X + W / 2))" "$((Y + H + 2))" 0 -200 ;;
      right) drag "$((X + W))" "$((Y + H / 2))" -60 0 ;;
      corner) drag "$((X + W))" "$((Y + H + 2))" 100 -50 ;;
    esac
    wait_settled
    local ph=$((H - bar - below)) want
    want=$(picture_height "$W")
    echo "$edge: picture area ${W}x${ph}"
    [ "$W" -le 520 ] && [ "$ph" -eq "$want" ] ||
      fail "after the $edge drag the picture area is ${W}x${ph}, not ${W}x${want}"
    local scale
    scale=$(awk -v w="$W" 'BEGIN { printf "%.17g", w / 520.0 }')
    "$tool" render "$out/demo.118" --level 6 --scale "$scale" --out "$out/$edge-render.png"
    convert "$out/$edge-render.png" -crop "${W}x${ph}+0+0" +repage "$out/$edge-expected.png"
    local differ
    differ=$(picture_differences "$out/$edge-expected.png" "$edge" "$W" "$ph")
    [ "$differ" = 0 ] || fail "after the $edge drag $differ picture pixels differ from the render"
  done
  # Maximised (a double click on the title bar): the full picture, where the
  # window manager put the window.
  geometry
  xdotool mousemove "$((X + W / 2))" "$((Y - 8))"
  sleep 0.2
  xdotool click --repeat 2 --delay 80 1
  sleep 0.3
  wait_settled
  echo "maximised: picture area ${W}x$((H - bar - below))"
  [ "$W" -eq 520 ] && [ "$((H - bar - below))" -eq 650 ] ||
    fail "maximised, the picture area is ${W}x$((H - bar - below)), not 520x650"
  exit_through_the_menu
}

check_density() {
  density=2
  start_wellory "$out/demo.118" "$out" QT_SCALE_FACTOR=2
  echo "client area ${W}x${H} device pixels, menu bar $bar, status line $below"
  [ "$W" -eq 1040 ] || fail "picture $W device pixels wide, expected 1040 (520 logical)"
  open_level 6 2
  "$tool" render "$out/demo.118" --level 6 --out "$out/render.png"
  convert "$out/render.png" -sample 200% "$out/expected.png"
  local differ
  differ=$(picture_differences "$out/expected.png" density 1040 1300)
  [ "$differ" = 0 ] || fail "$differ device pixels differ from the render shown 2 x 2"
  exit_through_the_menu
}

# The file dialog now open, found by its title.
dialog_with_title() {
  local title="$1" d=""
  for _ in $(seq 50); do
    d=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
    [ -n "$d" ] && break
    sleep 0.1
  done
  echo "$d"
}

# Waits (at most 5 s) until the editor shows N windows (the main window and
# its open menus, each a window of its own).
wait_windows() {
  local n="$1" shown=0
  for _ in $(seq 50); do
    shown=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l || true)
    [ "$shown" -eq "$n" ] && return 0
    sleep 0.1
  done
  fail "the editor shows $shown windows, not $n"
}

# Opens the File menu's dialog with the letter KEY and waits for TITLE.
open_file_dialog() {
  local key="$1" title="$2"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key alt+f
  wait_windows 2
  xdotool key "$key"
  [ -n "$(dialog_with_title "$title")" ] || fail "no dialog '$title'"
  sleep 0.8
}

# Waits (at most 5 s) until no window with the title is shown.
gone() {
  for _ in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)" ] && return 0
    sleep 0.1
  done
  return 1
}

# A folder with a FIFO and a ROM.
fifo_folder() {
  folder="$out/with a fifo"
  mkdir -p "$folder"
  mkfifo "$folder/pipe"
  cp "$out/demo.118" "$folder/level.118"
}

check_special_files() {
  fifo_folder
  start_wellory "$out/demo.118" "$out"
  # The Load dialog taken to the folder by name lists the FIFO without
  # opening it, and loads from there.
  open_file_dialog l "Load ROM 118 File"
  xdotool type --delay 30 "$folder/"
  xdotool key Return
  sleep 1
  import -window root "$out/1-fifo-folder.png"
  xdotool type --delay 30 "level.118"
  xdotool key Return
  gone "Load ROM 118 File" || fail "the Load dialog in a folder holding a FIFO does not respond"
  sleep 0.5
  # /proc/ typed into the Save dialog: the completion list shows, and two
  # Escapes (the list, then the dialog) close it.
  open_file_dialog s "Save ROM 118 File"
  xdotool type --delay 50 "/proc/"
  sleep 1.5
  import -window root "$out/2-save-proc.png"
  xdotool key Escape
  sleep 0.3
  xdotool key Escape
  gone "Save ROM 118 File" || fail "the Save dialog with /proc/ typed does not respond"
  exit_through_the_menu
}

check_dialog_folder() {
  fifo_folder
  # The ROM opened from the command line, from another working directory:
  # the Load dialog opens in the ROM's folder, so the name alone finds it.
  start_wellory "$folder/level.118" "$out"
  open_file_dialog l "Load ROM 118 File"
  import -window root "$out/1-load-dialog.png"
  xdotool type --delay 30 "level.118"
  xdotool key Return
  gone "Load ROM 118 File" || fail "the Load dialog did not open in the folder of the file loaded"
  sleep 0.5
  # Saved elsewhere by its full name: the next dialog opens there.
  mkdir -p "$out/saved"
  open_file_dialog s "Save ROM 118 File"
  xdotool type --delay 30 "$out/saved/copy.118"
  xdotool key Return
  gone "Save ROM 118 File" || fail "the Save dialog did not close"
  for _ in $(seq 30); do
    [ -f "$out/saved/copy.118" ] && break
    sleep 0.1
  done
  [ -f "$out/saved/copy.118" ] || fail "nothing saved to $out/saved/copy.118"
  open_file_dialog l "Load ROM 118 File"
  xdotool type --delay 30 "copy.118"
  xdotool key Return
  gone "Load ROM 118 File" || fail "the Load dialog did not open in the folder of the file saved"
  exit_through_the_menu
  # Nothing written into the editor's home: no toolkit settings, no history.
  local written
  written=$(cd "$app_home" && find . -type f | sort)
  [ -z "$written" ] || fail "the editor wrote into its home folder: $written"
}

# Runs a replay script from the demo file's level 6 on; LINES follow.
replay_from_level_6() {
  local name="$1" lines="$2"
  {
    printf 'answer open "%s"\ncommand LoadRom\nmouse lup 0 0\nframe\n' "$out/demo.118"
    printf 'mouse move 196 256\nmouse ldown 196 256\nframe\nmouse lup 196 256\nframe\n'
    printf '%b' "$lines"
  } >"$out/$name.replay"
  "$tool" replay --log "$out/$name.log" "$out/$name.replay" || fail "replay $name failed"
}

# The editor's count of frames run (it prints one a second), as
# "FRAMES MICROSECONDS": the first line that differs from LINE (waits up to
# 3 s for it).
frames_now() {
  local line=""
  for _ in $(seq 30); do
    line=$(grep '^frames ' "$out/wellory.log" | tail -n1 || true)
    [ -n "$line" ] && [ "$line" != "${1:-}" ] && break
    sleep 0.1
  done
  awk '{ print $2, $4 }' <<<"$line"
}

# The points of level 6's shape (shape 5) in a TLD file, one "x y" a line.
shape_5_points() {
  "$tool" export "$1" |
    python3 -c 'import json, sys; [print(x, y) for x, y in json.load(sys.stdin)["shapes"][5]["points"]]'
}

# Saves a TLD file to PATH through File > Save TLD File ...
save_tld() {
  open_file_dialog v "Save TLD File"
  xdotool type --delay 30 "$1"
  xdotool key Return
  gone "Save TLD File" || fail "the Save TLD dialog did not close"
  for _ in $(seq 30); do
    [ -f "$1" ] && return 0
    sleep 0.1
  done
  fail "nothing saved to $1"
}

check_keys() {
  start_wellory "$out/demo.118" "$out" WELLORY_MEASURE_FRAMES=1
  open_level 6
  local differ
  # Tools > Kaleidoscope > 2-Axis Mirror by Alt+T, K, X, with X (a key that
  # turns the shape) held a moment: the command acts, the key does not.
  xdotool key alt+t
  wait_windows 2
  xdotool key k
  wait_windows 3
  xdotool keydown x
  sleep 0.2
  xdotool keyup x
  replay_from_level_6 mirror 'command TwoAxisMirror\nframe 2\ndump frame '"$out/mirror.png"'\n'
  differ=$(picture_differences "$out/mirror.png" mirror 520 650)
  [ "$differ" = 0 ] || fail "Alt+T, K, X: $differ pixels differ from the command alone"

  # Z held past the keyboard's auto-repeat delay turns the shape once.
  xdotool keydown z
  sleep 1.5
  xdotool keyup z
  replay_from_level_6 turn 'command TwoAxisMirror\nframe 2\nkey down Z\nframe\nkey up Z\nframe 2\n'"dump frame $out/turn.png\\n"
  differ=$(picture_differences "$out/turn.png" turn 520 650)
  [ "$differ" = 0 ] || fail "Z held 1.5 s: $differ pixels differ from one turn"

  # An arrow held for a second moves the shape once in every frame: the
  # shape saved before and after.
  save_tld "$out/before.TLD"
  # Held from just after a fresh count, when frames run steadily again.
  local before after t0 t1
  sleep 0.5
  before=$(frames_now "$(grep '^frames ' "$out/wellory.log" | tail -n1)")
  t0=$(date +%s%N)
  xdotool keydown Right
  sleep 1
  xdotool keyup Right
  t1=$(date +%s%N)
  sleep 1
  after=$(frames_now "$(grep '^frames ' "$out/wellory.log" | tail -n1)")
  save_tld "$out/moved.TLD"
  local moves
  moves=$(paste -d' ' <(shape_5_points "$out/before.TLD") <(shape_5_points "$out/moved.TLD") |
    awk 'function off(a) { return a > 1e-6 || a < -1e-6 }
         { dx = $3 - $1; if (NR == 1) first = dx
           if (off($4 - $2) || off(dx - first)) uneven = 1 }
         END { print (uneven || NR != 16) ? "uneven" : sprintf("%.0f", first) }')
  # The frame rate about the hold, from the editor's counts, times the hold.
  local expected
  expected=$(awk -v b="$before" -v a="$after" -v t0="$t0" -v t1="$t1" 'BEGIN {
    split(b, x, " "); split(a, y, " ")
    rate = (y[1] - x[1]) / ((y[2] - x[2]) / 1e6)
    printf "%d", rate * (t1 - t0) / 1e9 }')
  echo "Right held $(((t1 - t0) / 1000000)) ms: moved $moves units, about $expected frames"
  [ "$moves" != uneven ] && [ -n "$moves" ] || fail "the held arrow did not move the shape evenly"
  awk -v m="$moves" -v e="$expected" 'BEGIN { exit !(m >= 0.8 * e - 3 && m <= 1.1 * e + 3) }' ||
    fail "Right held: $moves moves where about $expected frames ran"
  exit_through_the_menu
}

case "$check" in
  drag) check_drag ;;
  density) check_density ;;
  special-files) check_special_files ;;
  dialog-folder) check_dialog_folder ;;
  keys) check_keys ;;
  *) fail "unknown check '$check'" ;;
esac
echo "PASS ($check)"
