# shellcheck shell=bash
# Sourced by the check of a program built for another system (tests/arm64/check.sh: arm64 under
# qemu), which starts it in a virtual X display with a window manager and compares its title with
# the Linux build's, both drawn by SDL's software renderer. The caller defines `fail MESSAGE`
# (which notes a failure and goes on).

# The window that stays: a program may make its first window again as it starts.
find_window() {
  timeout 60 xdotool search --sync --onlyvisible --name '^Tarvick$' >/dev/null || return 1
  sleep 5
  xdotool search --onlyvisible --name '^Tarvick$' | head -1
}
# picture WID SECONDS FILE: the window's pixels after SECONDS.
picture() { sleep "$2"; import -window "$1" -depth 8 "$3"; }
# Closes the window WID (activated first, so that the window manager takes the keys) with
# alt+F4, and gives the program PID, called WHAT, 20 s to end with status 0; one that does not
# end fails and is ended: asked first (qemu passes the signal on to the program), then killed.
#   close_window WID PID WHAT
close_window() {
  local wid=$1 pid=$2 what=$3 status=0
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" || true
  xdotool key --window "$wid" alt+F4 || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$what did not end when its window was closed"
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 75); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 0
  fi
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "closing the window ended $what with status $status"
}

# The title as the Linux build of this machine draws it: starts PROGRAM (with its own settings
# folder DATA), writes its title picture to PICTURE and closes it.
#   linux_title PROGRAM DATA PICTURE LOG
linux_title() {
  local program=$1 data=$2 picture_file=$3 log=$4 pid wid
  XDG_DATA_HOME=$data SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "$program" >"$log" 2>&1 &
  pid=$!
  wid=$(find_window) || true
  if [ -z "$wid" ]; then
    fail "the Linux build opened no window"
    kill "$pid" 2>/dev/null || true
    return 0
  fi
  picture "$wid" 0 "$picture_file"
  close_window "$wid" "$pid" "the Linux build"
}

# The program PID, called WHAT, started with SDL_RENDER_DRIVER=software: its window named
# "Tarvick" has a client area of 512 x 480, its title is the picture REFERENCE pixel for pixel,
# Space leaves the title, and closing the window ends it with status 0. Its pictures go into the
# folder WORK.
#   title_check PID WHAT REFERENCE WORK
title_check() {
  local pid=$1 what=$2 reference=$3 work=$4 wid geometry differ moved
  wid=$(find_window) || true
  if [ -z "$wid" ]; then
    fail "$what opened no window named Tarvick"
    kill "$pid" 2>/dev/null || true
    return 0
  fi
  geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = 512x480 ] || fail "the client area is $geometry, not 512x480"
  # An emulated program may take a while for its first frame (under qemu on a busy machine,
  # more than 5 s): the title is read again for up to 60 s until it matches.
  for _ in $(seq 30); do
    picture "$wid" 0 "$work/title.png"
    differ=$(compare -metric AE "$reference" "$work/title.png" null: 2>&1 || true)
    [ "$differ" != 0 ] || break
    sleep 2
  done
  [ "$differ" = 0 ] || fail "the title differs from the Linux build's in $differ pixels"
  echo "  title: $differ of 512 x 480 pixels differ from the Linux build's"
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" || true
  xdotool key --window "$wid" space
  picture "$wid" 2 "$work/after-space.png"
  moved=$(compare -metric AE "$work/title.png" "$work/after-space.png" null: 2>&1 || true)
  [ "$moved" != 0 ] || fail "Space did not leave the title"
  close_window "$wid" "$pid" "$what"
}
