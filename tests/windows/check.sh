#!/usr/bin/env bash
# The Windows program under wine, in a virtual X display with a window manager, in a wine
# prefix of its own made afresh in the build folder:
#   - it imports no DLL but Windows' own (libgcc, libstdc++, winpthread and SDL are linked in);
#   - the cross-built test suite passes under wine (ctest; a case that cannot apply there is
#     skipped with its reason, which is printed);
#   - the zip holds the program, its content (not the browser's icons), the licences and
#     README.txt, and its program prints its version;
#   - the installer installs silently into a folder whose name is outside ASCII, with its
#     Start-menu entry and its entry among the installed programs; from there the program opens
#     a window named "Tarvick" with a client area of 512 x 480, its title picture identical pixel
#     for pixel to the Linux build's (both drawn by SDL's software renderer), Space leaves the
#     title, and closing the window ends it with status 0;
#   - the uninstaller removes every file the installer put there and the entries, and leaves a
#     file it did not install, and so the folder.
#   tests/windows/check.sh BUILD_FOLDER NAME   (tools/windows.sh test calls it)
set -euo pipefail
if [ "${TARVICK_IN_XVFB:-}" != 1 ]; then
  exec env TARVICK_IN_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi
out=$(cd "$1" && pwd)
name=$2
win=$out/win
step() { echo "=== windows check: $1 (at $SECONDS s)"; }
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# The program's window and its title beside the Linux build's.
# shellcheck source=../lib/title_window.sh
source "$(dirname "$0")/../lib/title_window.sh"

export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
work=$(mktemp -d "$out/check.XXXXXX")
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
openbox --sm-disable >/dev/null 2>&1 &
wm=$!

step "a fresh wine prefix"
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
[ -d "$WINEPREFIX/drive_c/windows/system32" ] || { echo "FAIL: wine made no prefix in $WINEPREFIX"; exit 1; }
system32=$WINEPREFIX/drive_c/windows/system32

step "the DLLs the program imports"
unzip -q "$out/$name.zip" -d "$work/zip"
portable=$work/zip/$name
imports=$(x86_64-w64-mingw32-objdump -p "$portable/tarvick.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || fail "objdump found no imports in tarvick.exe"
for dll in $imports; do
  lower=$(echo "$dll" | tr '[:upper:]' '[:lower:]')
  if [ -e "$portable/$dll" ]; then
    echo "  $dll (in the zip)"
  elif [ -e "$system32/$lower" ] && ! [[ "$lower" =~ ^lib|^sdl2 ]]; then
    echo "  $dll (Windows)"
  else
    fail "tarvick.exe imports $dll, which is neither Windows' nor in the zip"
  fi
done

step "the zip"
for file in tarvick.exe content/text.png content/icon-64.png LICENSE.txt README.txt \
  licenses/libsdl2.txt licenses/libsdl2-image.txt licenses/libsdl2-mixer.txt \
  licenses/mingw-w64.txt licenses/gcc-runtime.txt; do
  [ -s "$portable/$file" ] || fail "the zip lacks $name/$file"
done
# The browser's home-screen icons (web/icons.txt, one a line) stay out of it.
mapfile -t icons <"$(dirname "$0")/../../web/icons.txt"
[ ${#icons[@]} -gt 0 ] || fail "web/icons.txt names no icon"
for icon in "${icons[@]}"; do
  [ ! -e "$portable/content/$icon" ] || fail "the zip holds the browser's $icon"
done
version=${name#tarvick-}
version=${version%-windows-x64}
# A program that fails or crashes under wine gives its status in place of its words.
said=$(cd "$work" && wine "$portable/tarvick.exe" --version | tr -d '\r') || said="(exit $?)"
[ "$said" = "tarvick $version" ] || fail "the zip's tarvick.exe --version said '$said'"
help=$(cd "$work" && wine "$portable/tarvick.exe" --help | tr -d '\r') || help="(exit $?)"
[[ "$help" == "usage: tarvick"* ]] || fail "tarvick.exe --help said '$help'"

step "the test suite under wine"
if ! ctest --test-dir "$win" -j2 --output-on-failure; then
  fail "the test suite under wine"
fi
# The cases skipped under wine, with their reasons.
log=$win/Testing/Temporary/LastTest.log
if [ -f "$log" ]; then
  grep -h -A1 ': Skipped$' "$log" | grep -v '^--$' | sed 's/^/  skipped: /' || true
  grep -h '^skipped: ' "$log" | sed 's/^/  /' || true
fi

step "the installer, silently, into a folder whose name is outside ASCII"
# No space in it: wine would quote the argument, and NSIS takes /D= only unquoted.
target="$work/Spiele-für-Jörg"
target_windows=$(winepath -w "$target") || {
  fail "winepath gave no Windows name for $target (exit $?)"
  exit 1
}
wine "$out/$name-setup.exe" /S "/D=$target_windows" || fail "the installer failed"
installed=$(cd "$portable" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
for file in $installed uninstall.exe; do
  [ -f "$target/$file" ] || fail "not installed: $file"
done
user_folder=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')") ||
  user_folder="(no folder for %APPDATA%: exit $?)"
link="$user_folder/Microsoft/Windows/Start Menu/Programs/Tarvick.lnk"
[ -f "$link" ] || fail "no Start-menu entry ($link)"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvick'
wine reg query "$key" /v UninstallString >/dev/null 2>&1 ||
  fail "no entry among the installed programs"
said=$(cd "$work" && wine "$target/tarvick.exe" --version | tr -d '\r') || said="(exit $?)"
[ "$said" = "tarvick $version" ] || fail "the installed tarvick.exe --version said '$said'"

step "the installed program's window"
# The title as the Linux build draws it with the same renderer.
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
failures_before=$failures
linux_title "$out/desktop/tarvick" "$work/linux-data" "$work/linux.png" "$work/linux.txt"
(cd "$work" && exec wine "$target/tarvick.exe") >"$work/wine.txt" 2>&1 &
mkdir "$work/windows"
title_check $! "the Windows program" "$work/linux.png" "$work/windows"
grep -q "Unable to load" "$work/wine.txt" &&
  fail "content not found beside the program: $(cat "$work/wine.txt")"
[ "$failures" -eq "$failures_before" ] || cat "$work/wine.txt"

step "the uninstaller"
# A file of the player's own in the folder: the uninstaller removes only what it installed, so
# this file and the folder stay.
echo "the player's own" >"$target/notes.txt"
wine "$target/uninstall.exe" /S || fail "the uninstaller failed"
# It runs on from a copy of itself in the temporary folder: wait until only that file is left.
left() { (cd "$target" 2>/dev/null && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' '); }
for _ in $(seq 150); do [ "$(left)" != "./notes.txt " ] || break; sleep 0.2; done
[ "$(left)" = "./notes.txt " ] || fail "the folder holds '$(left)', not the player's file alone"
[ "$(cat "$target/notes.txt" 2>/dev/null)" = "the player's own" ] ||
  fail "the uninstaller changed or removed a file it did not install"
[ -e "$link" ] && fail "the Start-menu entry is left"
wine reg query "$key" >/dev/null 2>&1 && fail "the entry among the installed programs is left"

if [ "$failures" -gt 0 ]; then
  echo "windows check: $failures failures"
  exit 1
fi
echo "windows check passed"
