#!/usr/bin/env bash
# CPU use of the editor window in the shape view: starts the editor on the
# demo file on a private virtual X server, opens level 6 with a click and
# counts the processor time the editor (and the X server) take over a span.
#
# Usage: bench/qt_cpu.sh WELLORY WELLORY_TOOL [SECONDS [moving]]
# With "moving" the Right and Left arrows are held by turns, a second each,
# through the span, so that the shape moves and the picture changes in every
# frame.
# Prints one line: "qt_cpu editor_percent X xserver_percent Y seconds S fps F"
# (F: the frames the editor ran a second over the span, by its own count).
# Needs Xvfb, xdotool and ImageMagick (scripts/setup.sh test installs them).
set -euo pipefail

wellory="$1"
tool="$2"
span="${3:-10}"
moving="${4:-}"
work="$(mktemp -d)"

xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "qt_cpu: $*" >&2
  exit 1
}

# shellcheck source=scripts/private-xvfb.sh
source "$(dirname "$0")/../scripts/private-xvfb.sh"
start_private_xvfb "$work" || fail "Xvfb did not start"

"$tool" demo "$work/demo.118" >/dev/null
WELLORY_MEASURE_FRAMES=1000 "$wellory" "$work/demo.118" >"$work/frames.log" 2>"$work/wellory.log" &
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
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$work/start.png"
read -r bar _ < <(picture_rows "$work/start.png" "$X" "$Y" "$WIDTH" "$HEIGHT") ||
  fail "no picture in the window"

# Level 6: second row, second column of the grid.
xdotool mousemove --window "$window" $((128 + 68)) $((128 + 128 + bar))
for _ in $(seq 50); do
  [ "$(xdotool getwindowname "$window")" = "Wellory : Level 6" ] && break
  sleep 0.1
done
xdotool click 1
# Out of the way, so that nothing but the frames runs.
sleep 1
case "$(xdotool getwindowname "$window")" in
  "Wellory : Level 6"*) ;;
  *) fail "the shape view of level 6 did not open" ;;
esac

ticks() {  # user + system clock ticks of process $1
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
hz=$(getconf CLK_TCK)
a0=$(ticks "$app_pid")
x0=$(ticks "$xvfb_pid")
t0=$EPOCHREALTIME
pass_time() {
  if [ -z "$moving" ]; then
    sleep "$span"
    return
  fi
  local key=Right
  for _ in $(seq "$span"); do
    xdotool keydown "$key"
    sleep 1
    xdotool keyup "$key"
    if [ "$key" = Right ]; then key=Left; else key=Right; fi
  done
}
if [ -n "${WELLORY_PERF_RECORD:-}" ]; then
  # A profile of the span, for finding where the time goes.
  perf record -g -p "$app_pid" -o "$WELLORY_PERF_RECORD" -- sleep "$span" >/dev/null 2>&1 &
  perf_pid=$!
  pass_time
  wait "$perf_pid" || true
else
  pass_time
fi
a1=$(ticks "$app_pid")
x1=$(ticks "$xvfb_pid")
t1=$EPOCHREALTIME
if [ -n "$moving" ]; then
  # The arrows did reach the editor: half a second more of Right moves the
  # shape on the screen.
  kill -0 "$app_pid" 2>/dev/null || fail "wellory exited while the shape moved"
  import -window "$window" "$work/before.png"
  xdotool keydown Right
  sleep 0.5
  xdotool keyup Right
  sleep 0.2
  import -window "$window" "$work/after.png"
  changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
  [ "${changed%%.*}" -gt 100 ] || fail "holding the arrows changed nothing on the screen"
fi
# Frames a second over the span, from the editor's own count.
fps=$(awk -v t0="$t0" -v t1="$t1" '$1 == "frames" {
    t = $4 / 1e6
    if (t >= t0 && !n0) { n0 = $2; s0 = t }
    if (t <= t1) { n1 = $2; s1 = t }
  }
  END { if (s1 > s0) printf "%.2f", (n1 - n0) / (s1 - s0); else print "nan" }' "$work/frames.log")
awk -v a="$((a1 - a0))" -v x="$((x1 - x0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v fps="$fps" 'BEGIN {
  s = t1 - t0
  printf "qt_cpu editor_percent %.2f xserver_percent %.2f seconds %.2f fps %s\n", 100 * a / hz / s, 100 * x / hz / s, s, fps
}'
