#!/usr/bin/env bash
# Starts the real program in a virtual X display from an unrelated folder, checks its window and
# its icon, presses keys, toggles full screen, starts a run, reads through the warehouse's four
# intro texts into play, turns to another window (the warehouse pauses and stands still until P
# plays on), mutes the sound (remembered in a settings file), closes the window and expects a
# clean exit.
set -euo pipefail
# The program is started through the absolute form of the path given (the build tree's program,
# or the one the package check unpacked into bin/).
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# A program of another architecture (the arm64 build's) starts through its emulator.
run=(${TARVICK_EMULATOR:+"$TARVICK_EMULATOR"} "$bin")
if [ "${TARVICK_IN_XVFB:-}" != 1 ]; then
  exec env TARVICK_IN_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy
# In the sanitizer build this check looks for memory errors of the real program; the X11, GL and
# D-Bus libraries it loads keep allocations until exit that the leak checker cannot tell apart.
# Leaks of our own are checked in-process by the test suite.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
cleanup() {
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
  [ -n "${other:-}" ] && kill "$other" 2>/dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
# The player's settings go to a folder of this check's own, never to the real home folder.
export XDG_DATA_HOME="$work/data"

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5
"${run[@]}" 2>"$work/stderr.txt" &
game=$!

fail() { echo "FAIL: $*"; cat "$work/stderr.txt"; exit 1; }

wid=$(timeout 20 xdotool search --sync --name '^Tarvick$' | head -1) || fail "no window named Tarvick"
geometry() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }
[ "$(geometry)" = "512x480" ] || fail "window is $(geometry), not 512x480"
# The window carries the game's own icon, 64 by 64 pixels, from content/.
icon=$(xprop -id "$wid" -notype 32c _NET_WM_ICON | sed -n 's/^_NET_WM_ICON = \([0-9]*\), \([0-9]*\),.*/\1x\2/p')
[ "$icon" = "64x64" ] || fail "the window has no 64x64 icon (${icon:-none})"
# Desktops match the window to its desktop entry by its class (StartupWMClass).
class=$(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\2/p')
entry=$(sed -n 's/^StartupWMClass=//p' "$here/../dist/tarvick.desktop.in")
[ -n "$class" ] && [ "$class" = "$entry" ] || fail "window class ${class:-none}, desktop entry ${entry:-none}"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"

# Full screen and back: the configured size comes back.
xdotool key --window "$wid" f
sleep 1
[ "$(geometry)" = "1024x768" ] || fail "full screen gave $(geometry)"
xdotool key --window "$wid" f
sleep 1
[ "$(geometry)" = "512x480" ] || fail "leaving full screen gave $(geometry)"

# The full-screen key is a button too, so the title screen has already started a run; Space
# shows the first intro text whole. The game keeps running.
xdotool key --window "$wid" space
sleep 1
kill -0 "$game" 2>/dev/null || fail "the game ended after a key press"
if [ -n "${TARVICK_SCREENSHOT:-}" ]; then import -window root "$TARVICK_SCREENSHOT"; fi

# The warehouse opens with four intro texts in a framed box: Space shows a text whole (or
# dismisses it once it has typed itself out) and the next one follows. The box's left border
# (8 by 80 pixels at 64, 40) is there while a text is shown and gone once play has begun.
border() { import -window "$wid" -crop 8x80+64+40 +repage txt:- | md5sum | cut -d' ' -f1; }
box=$(border)
presses=0
while [ "$(border)" = "$box" ]; do
  [ "$presses" -lt 12 ] || fail "still a text box after $presses presses of Space"
  xdotool key --window "$wid" space
  presses=$((presses + 1))
  sleep 0.4
done
[ "$presses" -ge 3 ] || fail "the intro texts went by after $presses presses of Space"
echo "in play after $presses presses of Space through the intro texts"
kill -0 "$game" 2>/dev/null || fail "the game ended during the intro texts"

# Another window takes the keyboard focus: the warehouse pauses. Its picture (the clock in the
# top-right corner included) stands still for 5 s, with "PAUSED" in the middle, until
# the player comes back and presses P.
shot() { import -window "$wid" "$@" +repage txt:- | md5sum | cut -d' ' -f1; }
# The font's light colour, from the font's picture in the program's content: the lighter of its
# two opaque colours (the other is the glyphs' shadow).
font=$(dirname "$bin")/content/text.png
[ -f "$font" ] || font=$(dirname "$bin")/../share/tarvick/content/text.png
light=$(convert "$font" -depth 8 -format %c histogram:info:- |
  sed -n 's/^ *[0-9]*: *( *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *255).*\(#[0-9A-Fa-f]\{6\}\).*/\1 \2 \3 \4/p' |
  awk '$1 + $2 + $3 > best { best = $1 + $2 + $3; colour = $4 } END { print colour }')
[ -n "$light" ] || fail "no light colour in the font picture $font"
# Pixels of the font's light colour where the pause menu's title is drawn.
notice() { import -window "$wid" -crop 96x16+208+168 +repage -depth 8 txt:- | { grep -ci "$light" || true; }; }
clock() { shot -crop 80x16+432+0; }
[ "$(notice)" -lt 10 ] || fail "letters where the pause notice goes before pausing"
xmessage -name other -geometry 200x100+0+0 "another window" 2>/dev/null &
other=$!
owid=$(timeout 20 xdotool search --sync --name '^other$' | head -1) || fail "no other window"
xdotool windowactivate --sync "$owid" 2>/dev/null || xdotool windowfocus --sync "$owid"
sleep 1
white=$(notice)
[ "$white" -ge 40 ] || fail "no PAUSED on the warehouse when another window has the focus ($white pixels of its letters)"
paused=$(shot)
paused_clock=$(clock)
sleep 5
[ "$(clock)" = "$paused_clock" ] || fail "the clock ran on while paused"
[ "$(shot)" = "$paused" ] || fail "the paused picture changed"
if [ -n "${TARVICK_PAUSED_SCREENSHOT:-}" ]; then import -window "$wid" "$TARVICK_PAUSED_SCREENSHOT"; fi
# Coming back resumes nothing; P does.
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
sleep 1
[ "$(shot)" = "$paused" ] || fail "coming back to the window resumed the game"
xdotool key --window "$wid" p
sleep 2
[ "$(notice)" -lt 10 ] || fail "still paused after P"
[ "$(clock)" != "$paused_clock" ] || fail "the clock stands still after P"
echo "paused while another window had the focus, played on after P"
kill "$other" 2>/dev/null || true
other=""

# M mutes the sound and the program remembers it in its settings file, in its own folder of the
# user's data folder.
settings_muted() {
  settings=$(find "$XDG_DATA_HOME" -name settings.txt -type f 2>/dev/null | head -1)
  [ -n "$settings" ] && grep -qx "muted=true" "$settings"
}
xdotool key --window "$wid" m
for _ in $(seq 50); do settings_muted && break; sleep 0.1; done
settings_muted || fail "M did not write muted=true to a settings.txt in $XDG_DATA_HOME"
echo "M wrote muted=true to ${settings#"$XDG_DATA_HOME"/}"

# Closing the window ends the program with status 0.
xdotool key --window "$wid" alt+F4
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game did not end when its window was closed"
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "exit status $status"

# Content lies beside the program or in ../share/tarvick/: started from elsewhere, nothing
# fails to load.
if grep -q "Unable to load" "$work/stderr.txt"; then
  fail "images not found from an unrelated folder"
fi
echo "window check passed"
