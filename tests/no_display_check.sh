#!/usr/bin/env bash
# Without a display and without a video driver chosen, the program says so on one line and
# stops at once with a failure status, instead of running unseen. `--version` and `--help` need
# no display; other arguments are ignored.
set -euo pipefail
bin=$1
# A program of another architecture (the arm64 build's) starts through its emulator.
run=(${TARVICK_EMULATOR:+"$TARVICK_EMULATOR"} "$bin")
err=$(mktemp)
trap 'rm -f "$err"' EXIT
fail() { echo "FAIL: $*"; cat "$err"; exit 1; }

status=0
start=$(date +%s%N)
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER SDL_AUDIODRIVER=dummy \
  timeout -k 5 10 "${run[@]}" 2>"$err" || status=$?
took=$((($(date +%s%N) - start) / 1000000))
[ "$status" -ne 0 ] || fail "exit status 0 without a display"
[ "$status" -ne 124 ] || fail "still running after 10 s without a display"
[ "$(wc -l <"$err")" -eq 1 ] || fail "expected one line on standard error"
grep -q "^no display found: " "$err" || fail "no 'no display found' line"
echo "without a display: status $status after $took ms: $(cat "$err")"

# Other arguments change nothing.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER SDL_AUDIODRIVER=dummy \
  timeout -k 5 10 "${run[@]}" --fullscreen extra 2>"$err" || status=$?
[ "$status" -eq 1 ] && grep -q "^no display found: " "$err" || fail "other arguments changed the start"

# The version of the build the program belongs to, on standard output, without a display.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(dirname "$bin")/CMakeCache.txt")
[ -n "$version" ] || fail "no CMAKE_PROJECT_VERSION in the build's cache"
for args in "--version" "--fullscreen --version"; do
  status=0
  # shellcheck disable=SC2086 # the words of $args are the arguments
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    timeout -k 5 10 "${run[@]}" $args 2>"$err") || status=$?
  [ "$status" -eq 0 ] || fail "$args: exit status $status"
  [ "$out" = "tarvick $version" ] || fail "$args printed \"$out\", not \"tarvick $version\""
  [ ! -s "$err" ] || fail "$args wrote to standard error"
done
echo "tarvick --version: $out"

# The usage and the keys, on standard output, without a display.
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  timeout -k 5 10 "${run[@]}" --help 2>"$err") || status=$?
[ "$status" -eq 0 ] || fail "--help: exit status $status"
[ "$(head -n 1 <<<"$out")" = "usage: tarvick [--version | --help]" ] || fail "--help printed \"$out\""
for key in "Escape, P" "M  " "Space"; do
  grep -q "^  $key" <<<"$out" || fail "--help does not name $key"
done
[ ! -s "$err" ] || fail "--help wrote to standard error"

# --help reads the kept keys but makes no folder for them.
home=$(mktemp -d)
trap 'rm -f "$err"; rm -rf "$home"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME HOME="$home" \
  SDL_AUDIODRIVER=dummy timeout -k 5 10 "${run[@]}" --help >/dev/null 2>"$err" || fail "--help failed"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME="$home/data" HOME="$home" \
  SDL_AUDIODRIVER=dummy timeout -k 5 10 "${run[@]}" --help >/dev/null 2>"$err" || fail "--help failed"
[ -z "$(ls -A "$home")" ] || fail "--help made $(cd "$home" && find . -mindepth 1 | head -n 1)"

# A video driver chosen explicitly is SDL's business: the headless driver still runs the game.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software \
  SDL_AUDIODRIVER=dummy timeout -k 5 3 "${run[@]}" 2>"$err" || status=$?
[ "$status" -eq 124 ] || fail "with SDL_VIDEODRIVER=offscreen the game ended with status $status"
echo "no display check passed"
