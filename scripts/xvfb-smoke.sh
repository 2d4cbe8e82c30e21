#!/usr/bin/env bash
# Smoke test of the real editor window on a private virtual X server: opens
# the demo file from the command line, checks that the level grid is on the
# screen, opens a level with a click, and leaves through File > Exit and the
# exit question. Screenshots are kept in OUT_DIR.
#
# Usage: scripts/xvfb-smoke.sh WELLORY WELLORY_TOOL OUT_DIR
# Needs Xvfb, xdotool and ImageMagick (scripts/setup.sh test installs them).
set -euo pipefail

wellory="$1"
tool="$2"
out="$3"
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$out/wellory.log" ]; then sed 's/^/  wellory: /' "$out/wellory.log" >&2; fi
  exit 1
}

# shellcheck source=scripts/private-xvfb.sh
source "$(dirname "$0")/private-xvfb.sh"
start_private_xvfb "$out" || fail "Xvfb did not start"
echo "display $DISPLAY"

"$tool" demo "$out/demo.118" >/dev/null

# Counts the pixels of one colour in a picture.
count_colour() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray \
    -format "%[fx:round(mean*w*h)]" info:
}

# In a sanitizer build, a leak inside the system's D-Bus library (which Qt
# uses on X11) is not the editor's.
printf 'leak:libdbus-1.so\nleak:libfontconfig.so\n' >"$out/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$out/lsan.supp"
# The X keyboard library hands strndup buffers without a terminating NUL,
# which is valid; strict string checks would report it as an overflow.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi

# A home of its own: nothing the editor or its toolkit might keep reaches
# the user's.
home="$out/home"
mkdir -p "$home"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
  XDG_DATA_HOME="$home/.local/share" "$wellory" "$out/demo.118" >"$out/wellory.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Wellory' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "wellory exited early"
  sleep 0.1
done
[ -n "$window" ] || fail "no window named Wellory appeared"
xdotool windowfocus --sync "$window"
sleep 0.5

# Window geometry: the picture is 520 x 650 between the menu bar and the
# status line.
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window ${WIDTH}x${HEIGHT} at ${X},${Y}"
[ "$WIDTH" -eq 520 ] || fail "window width $WIDTH, expected the full 520"
import -window root "$out/1-level-grid.png"
read -r bar picture < <(picture_rows "$out/1-level-grid.png" "$X" "$Y" "$WIDTH" "$HEIGHT") ||
  fail "no picture in the window"
[ "$picture" -eq 650 ] || fail "the picture is $picture high, expected the full 650"
[ "$bar" -gt 0 ] && [ "$bar" -lt 80 ] || fail "window height $HEIGHT leaves no sensible menu bar"
[ $((HEIGHT - bar - picture)) -gt 0 ] || fail "no status line below the picture"

client="$out/1-client.png"
convert "$out/1-level-grid.png" -crop "520x650+${X}+$((Y + bar))" +repage "$client"
# The grid lines (grey 4) of the level select screen: four columns of
# cells, five vertical lines of 513 pixels at x = 4 + 128 k (the pulsing box
# about the hovered level may cover parts of them, so any colour counts).
grid=$(count_colour "$client" "rgb(64,64,64)")
echo "grid pixels $grid"
[ "$grid" -ge 4000 ] || fail "no level grid on the screen ($grid grid pixels)"
for k in 0 1 2 3 4; do
  column=$(convert "$client" -crop "1x500+$((4 + 128 * k))+70" +repage -fill white \
    +opaque black -colorspace Gray -format "%[fx:round(mean*h)]" info:)
  [ "$column" -ge 450 ] || fail "grid line $k missing at x = $((4 + 128 * k)) ($column pixels)"
done
outlines=$(count_colour "$client" "rgb(0,0,240)")
[ "$outlines" -ge 500 ] || fail "no level outlines ($outlines pixels)"

# Hover and click level 6 (second row, second column).
cx=$((128 + 68))
cy=$((128 + 128))
xdotool mousemove --window "$window" "$cx" $((cy + bar))
title=""
for _ in $(seq 50); do
  title=$(xdotool getwindowname "$window")
  [ "$title" = "Wellory : Level 6" ] && break
  sleep 0.1
done
[ "$title" = "Wellory : Level 6" ] || fail "title '$title' after hovering level 6"
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
# The shape view: the safe frame (magenta 6) and the claw (yellow 15) are drawn,
# the grid is gone. Frames may come slowly on a busy machine: look a few times.
opened=""
for _ in $(seq 20); do
  sleep 0.25
  import -window root "$out/2-level-open.png"
  convert "$out/2-level-open.png" -crop "520x650+${X}+$((Y + bar))" +repage "$out/2-client.png"
  safe=$(count_colour "$out/2-client.png" "rgb(96,0,96)")
  claw=$(count_colour "$out/2-client.png" "rgb(240,240,0)")
  grid=$(count_colour "$out/2-client.png" "rgb(64,64,64)")
  if [ "$safe" -ge 500 ] && [ "$claw" -ge 10 ] && [ "$grid" -lt 4000 ]; then
    opened=yes
    break
  fi
done
echo "shape view: safe frame $safe, claw $claw, grid $grid"
[ -n "$opened" ] || fail "no shape view after the click (safe frame $safe, claw $claw, grid $grid)"

# A key held across a few frames reaches the editor: Right moves the shape.
xdotool keydown Right
sleep 0.3
xdotool keyup Right
sleep 0.3
import -window root "$out/3-moved.png"
convert "$out/3-moved.png" -crop "520x650+${X}+$((Y + bar))" +repage "$out/3-client.png"
changed=$(compare -metric AE "$out/2-client.png" "$out/3-client.png" null: 2>&1 || true)
echo "pixels changed by holding Right: $changed"
[ "${changed%%.*}" -gt 100 ] || fail "holding Right changed nothing"

# File > Exit asks "Exit Wellory?"; OK ends the program.
box=$(open_exit_question "$window" "$out/4-file-menu.png")
[ -n "$box" ] || fail "no exit question appeared"
sleep 0.3
import -window root "$out/5-exit-question.png"
kill -0 "$app_pid" 2>/dev/null || fail "wellory exited before the question was answered"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "wellory still runs after OK"; fi
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "wellory exited with $status"
echo "PASS"
