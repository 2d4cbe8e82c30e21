# Sourced by the scripts that need an X server of their own.
#
# start_private_xvfb DIR [WIDTHxHEIGHT]: starts Xvfb (a 1280x1024 screen unless
# given) in the background with -displayfd, so the server itself takes the
# first display number whose sockets it can bind (no other server can then
# take it) and writes the number to DIR/display.txt once it accepts clients. Choosing a number by looking for lock files races
# with a run starting at the same time. Sets xvfb_pid and exports DISPLAY;
# returns 1, with the server's log on stderr, when it does not start within
# 30 s. Long-lived children get descriptor 9 closed, so a lock a caller holds
# there is not kept by the server.
start_private_xvfb() {
  local dir="$1" screen="${2:-1280x1024}"
  rm -f "$dir/display.txt"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display.txt" \
    >"$dir/xvfb.log" 2>&1 </dev/null 9>&- &
  xvfb_pid=$!
  local _
  for _ in $(seq 300); do
    [ -s "$dir/display.txt" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$dir/display.txt" ]; then
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(tr -d '[:space:]' <"$dir/display.txt")"
}

# picture_rows SHOT X Y W H: the rows of the editor's picture inside the
# window area W x H at (X, Y) of the screenshot SHOT. The picture is dark (its
# background is black) and lies between the light menu bar above it and the
# light status line below it. Prints "TOP HEIGHT", TOP counted from Y; returns
# 1 when no dark row is found.
picture_rows() {
  local shot="$1" x="$2" y="$3" w="$4" h="$5"
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray -scale "1x${h}!" \
    -depth 8 txt:- | awk -F'[,:() ]+' '
      /^[0-9]/ { if ($3 < 64) { if (top == "") top = $2; last = $2 } }
      END { if (top == "") exit 1; print top, last - top + 1 }'
}

# start_private_openbox LOG [ENV...]: starts Openbox on $DISPLAY (with the
# environment settings given, a home of its own say) and waits until it
# manages the screen; tries again if it could not reach the new server (seen
# now and then on a busy machine). Sets wm_pid; returns 1, with the log on
# stderr, when it does not run within three tries.
start_private_openbox() {
  local log="$1" attempt _
  shift
  for attempt in 1 2 3; do
    env "$@" openbox >>"$log" 2>&1 </dev/null 9>&- &
    wm_pid=$!
    for _ in $(seq 100); do
      openbox_running && return 0
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    openbox_running && return 0
    kill "$wm_pid" 2>/dev/null || true
    sleep 0.5
  done
  cat "$log" >&2
  return 1
}

openbox_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null
}

# open_exit_question WINDOW [SHOT]: File > Exit by its letters in the editor's
# WINDOW; prints the window id of the "Exit Wellory?" box, or nothing when
# none appeared. On a busy machine the menu may open late, so the keys are
# tried again. SHOT, if given, is a screenshot of the open File menu.
open_exit_question() {
  local window="$1" shot="${2:-}" box="" attempt
  for attempt in 1 2 3; do
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key alt+f
    sleep "0.$((attempt * 3))"
    [ "$attempt" -eq 1 ] && [ -n "$shot" ] && import -window root "$shot"
    xdotool key x
    for _ in $(seq 30); do
      box=$(xdotool search --onlyvisible --name '^Wellory$' 2>/dev/null | grep -v "^$window\$" | head -n1 || true)
      [ -n "$box" ] && break
      sleep 0.1
    done
    [ -n "$box" ] && break
    xdotool key Escape
  done
  echo "$box"
}
