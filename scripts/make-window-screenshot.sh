#!/usr/bin/env bash
# Makes the user guide's picture of the editor window with its status line.
#
#   scripts/make-window-screenshot.sh [OUT_PNG]
#
# OUT_PNG defaults to docs/images/qt-window-status.png. Runs the Qt editor
# (build/src/platform/qt/wellory unless WELLORY names another; the tool is
# build/tools/wellory-tool/wellory-tool unless WELLORY_TOOL does) on the demo
# file, on a private virtual X server with Openbox, opens level 6 and takes
# the window with its frame. The picture depends on the fonts and the theme
# installed, so it is kept, not compared. Needs Xvfb, Openbox, xdotool,
# x11-utils and ImageMagick.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
wellory="${WELLORY:-$root/build/src/platform/qt/wellory}"
tool="${WELLORY_TOOL:-$root/build/tools/wellory-tool/wellory-tool}"
shot="${1:-$root/docs/images/qt-window-status.png}"
for program in "$wellory" "$tool"; do
  [ -x "$program" ] || { echo "make-window-screenshot: no $program (build first)" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
  local pid
  for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "make-window-screenshot: $*" >&2
  exit 1
}

# Homes of their own: nothing reaches the user's.
mkdir -p "$work/home/.config" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"

# shellcheck source=scripts/private-xvfb.sh
source "$root/scripts/private-xvfb.sh"
start_private_xvfb "$work" 800x800 || fail "Xvfb did not start"
openbox >"$work/openbox.log" 2>&1 </dev/null 9>&- &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

"$tool" demo "$work/demo.118" >/dev/null
(cd "$work" && exec "$wellory" demo.118) >"$work/wellory.log" 2>&1 </dev/null 9>&- &
app_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Wellory' 2>/dev/null | head -n1 || true)
  if [ -n "$window" ] && xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q =; then break; fi
  window=""
  kill -0 "$app_pid" 2>/dev/null || fail "wellory exited early: $(cat "$work/wellory.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "no window named Wellory appeared"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5

# Level 6: hover, click, and the pointer out of the picture.
info=$(xwininfo -id "$window")
X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
W=$(awk '/Width:/ {print $2}' <<<"$info")
H=$(awk '/Height:/ {print $2}' <<<"$info")
import -window root "$work/start.png"
read -r top _ < <(picture_rows "$work/start.png" "$X" "$Y" "$W" "$H") || fail "no picture in the window"
xdotool mousemove "$((X + 196))" "$((Y + top + 256))"
for _ in $(seq 50); do
  [ "$(xdotool getwindowname "$window")" = "Wellory : Level 6" ] && break
  sleep 0.1
done
xdotool click 1
xdotool mousemove "$((X + W + 100))" "$((Y + H / 2))"
sleep 1
import -frame -window "$window" "$shot"
echo "$shot"
