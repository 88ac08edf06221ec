#!/usr/bin/env bash
# The Windows program under wine, in a virtual X display with a window manager, in a wine
# prefix of its own made afresh in the build folder:
#   - it imports no DLL but Windows' own (libgcc, libstdc++, winpthread and SDL are linked in);
#   - the cross-built test suite passes under wine (ctest; a case that cannot apply there is
#     skipped with its reason, which is printed);
#   - the zip holds the program, its content (not the browser's icons), the licences and
#     README.txt, and its program prints its version;
#   - a program that crashes under wine ends by itself: the test prefix shows no crash dialog,
#     which would wait for a click on the virtual display (and every wine call has a time limit);
#   - the installer upgrades an older build (the same installer with an older version number and
#     one more file) in a folder with a space in its name, inside the user's folder: the file
#     the new version no longer installs goes, the player's own file stays;
#   - the installer installs silently into another folder, whose name is outside ASCII, and the
#     copy in the first folder is removed (one copy, one entry), with its Start-menu entry and
#     its entry among the installed programs; from there the program opens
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
# Every wine call ends within a limit: a program that hangs fails the check instead of holding
# it for ever.
#   limited SECONDS COMMAND...
limited() { timeout --kill-after=10 "$@"; }
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
work=$(mktemp -d "$out/check.XXXXXX")
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${linux:-}" ] && kill "$linux" 2>/dev/null || true
  limited 30 wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
openbox --sm-disable >/dev/null 2>&1 &
wm=$!

step "a fresh wine prefix"
rm -rf "$WINEPREFIX"
limited 300 wineboot -i >/dev/null 2>&1 || true
[ -d "$WINEPREFIX/drive_c/windows/system32" ] || { echo "FAIL: wine made no prefix in $WINEPREFIX"; exit 1; }
system32=$WINEPREFIX/drive_c/windows/system32
# A program that crashes gets a backtrace on standard error, not a dialog waiting for a click.
limited 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  >/dev/null 2>&1 || fail "wine reg add could not turn the crash dialog off"

step "a program that crashes under wine"
printf 'int main(void) { *(volatile int *)0 = 1; return 0; }\n' >"$work/crash.c"
status=0
if x86_64-w64-mingw32-gcc-posix "$work/crash.c" -o "$work/crash.exe"; then
  (cd "$work" && limited 60 wine crash.exe) >"$work/crash.txt" 2>&1 || status=$?
else
  fail "the cross compiler could not build the crashing program"
  status=1
fi
# Its status says nothing: after winedbg's backtrace wine gives 0 or 5, either.
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  fail "the crashed program did not end within 60 s (a crash dialog waiting?)"
elif ! grep -q "Unhandled page fault" "$work/crash.txt"; then
  fail "the program that writes through a null pointer did not crash: $(head -c 500 "$work/crash.txt")"
else
  echo "  it crashed and ended by itself"
fi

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
said=$(cd "$work" && limited 60 wine "$portable/tarvick.exe" --version | tr -d '\r') || said="(exit $?)"
[ "$said" = "tarvick $version" ] || fail "the zip's tarvick.exe --version said '$said'"
help=$(cd "$work" && limited 60 wine "$portable/tarvick.exe" --help | tr -d '\r') || help="(exit $?)"
[[ "$help" == "usage: tarvick"* ]] || fail "tarvick.exe --help said '$help'"

step "the test suite under wine"
# Each test has its time limit (TIMEOUT, tests/CMakeLists.txt); ctest ends it there.
if ! ctest --test-dir "$win" -j2 --output-on-failure; then
  fail "the test suite under wine"
fi
# The cases skipped under wine, with their reasons.
log=$win/Testing/Temporary/LastTest.log
if [ -f "$log" ]; then
  grep -h -A1 ': Skipped$' "$log" | grep -v '^--$' | sed 's/^/  skipped: /' || true
  grep -h '^skipped: ' "$log" | sed 's/^/  /' || true
fi

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvick'
# The text value NAME of the entry among the installed programs; empty when there is none.
# Exported to a file (UTF-16): `reg query` writes names outside ASCII in an 8-bit code page.
entry() {
  rm -f "$work/entry.reg"
  limited 60 wine reg export "$key" "$(limited 60 winepath -w "$work/entry.reg")" /y \
    >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r' |
    sed -n "s/^\"$1\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\\/\\/g; s/\\"/"/g'
}
# Fails unless FOLDER holds exactly the files and folders LIST names (one a line), and names
# what is there too and what is missing.
#   holds FOLDER LIST WHAT
holds() {
  local found listed extra missing
  found=$(cd "$1" 2>/dev/null && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
  listed=$(echo "$2" | LC_ALL=C sort)
  extra=$(LC_ALL=C comm -23 <(echo "$found") <(echo "$listed") | sed '/^$/d' | tr '\n' ' ')
  missing=$(LC_ALL=C comm -13 <(echo "$found") <(echo "$listed") | sed '/^$/d' | tr '\n' ' ')
  [ -z "$extra$missing" ] || fail "$3: the folder also holds '$extra' and lacks '$missing'"
}
# What the installer puts in its folder: the zip's files and folders, and the uninstaller.
installed=$(cd "$portable" && find . -mindepth 1 | sed 's|^\./||'; echo uninstall.exe)

step "an upgrade over an older build, in a folder with a space in its name"
# The older build: this installer with an older version number and one file more, in a folder
# of its own, which this version no longer installs; its uninstaller knows that file. ($INSTDIR
# is NSIS's own variable.)
stage=$win/windows/$name
old=$work/old/tarvick-0.0.1-windows-x64
mkdir -p "$old/extras"
cp "$win/windows/tarvick.ico" "$work/old/"
echo "only in the older build" >"$old/extras/retired.txt"
# shellcheck disable=SC2016
{
  cat "$stage.files.nsh"
  printf 'SetOutPath "$INSTDIR\\extras"\nFile "%s"\n' "$old/extras/retired.txt"
} >"$old.files.nsh"
# shellcheck disable=SC2016
{
  printf 'Delete "$INSTDIR\\extras\\retired.txt"\nRMDir "$INSTDIR\\extras"\n'
  cat "$stage.uninstall.nsh"
} >"$old.uninstall.nsh"
makensis -V2 -DVERSION=0.0.1 -DSTAGE="$old" -DOUTFILE="$work/old-setup.exe" \
  "$(dirname "$0")/../../windows/installer.nsi" >"$work/makensis.txt" 2>&1 || {
  cat "$work/makensis.txt"
  fail "makensis could not build the older installer"
}
# Into "My Games\Tarvick" in the user's folder. wine quotes an argument with a space, and NSIS
# takes /D= only unquoted, as Windows' own shell passes it: a batch file passes it as typed.
#   install_in_games SETUP
install_in_games() {
  printf '@"%s" /S /D=%%USERPROFILE%%\\My Games\\Tarvick\r\n@exit /b %%errorlevel%%\r\n' \
    "$(limited 60 winepath -w "$1")" >"$work/install.bat"
  limited 180 wine cmd /c "$(limited 60 winepath -w "$work/install.bat")"
}
profile=$(limited 60 wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')
profile=$(limited 60 winepath -u "$profile") || profile="(no folder for %USERPROFILE%: exit $?)"
games="$profile/My Games/Tarvick"
install_in_games "$work/old-setup.exe" || fail "the older build's installer failed"
[ -f "$games/extras/retired.txt" ] || fail "the older build did not install extras\\retired.txt"
[ "$(entry DisplayVersion)" = 0.0.1 ] || fail "the older build's entry says '$(entry DisplayVersion)'"
echo "the player's own" >"$games/notes.txt"
install_in_games "$out/$name-setup.exe" || fail "the installer failed over the older build"
holds "$games" "$installed"$'\n'notes.txt "the upgraded folder"
[ "$(entry DisplayVersion)" = "$version" ] ||
  fail "after the upgrade the entry says version '$(entry DisplayVersion)'"
said=$(cd "$work" && limited 60 wine "$games/tarvick.exe" --version | tr -d '\r') || said="(exit $?)"
[ "$said" = "tarvick $version" ] || fail "the upgraded tarvick.exe --version said '$said'"

step "the installer, silently, into another folder, whose name is outside ASCII"
target="$work/Spiele-für-Jörg"
target_windows=$(limited 60 winepath -w "$target") || {
  fail "winepath gave no Windows name for $target (exit $?)"
  exit 1
}
limited 180 wine "$out/$name-setup.exe" /S "/D=$target_windows" || fail "the installer failed"
holds "$target" "$installed" "the installed folder"
# One copy and one entry: the one in the user's folder is gone, but for the player's file.
holds "$games" notes.txt "the earlier copy's folder"
[ "$(entry InstallLocation)" = "$target_windows" ] ||
  fail "the entry names '$(entry InstallLocation)', not '$target_windows'"
user_folder=$(limited 60 winepath -u "$(limited 60 wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')") ||
  user_folder="(no folder for %APPDATA%: exit $?)"
link="$user_folder/Microsoft/Windows/Start Menu/Programs/Tarvick.lnk"
[ -f "$link" ] || fail "no Start-menu entry ($link)"
[ -n "$(entry UninstallString)" ] || fail "no entry among the installed programs"
said=$(cd "$work" && limited 60 wine "$target/tarvick.exe" --version | tr -d '\r') || said="(exit $?)"
[ "$said" = "tarvick $version" ] || fail "the installed tarvick.exe --version said '$said'"

step "the installed program's window"
# The title as the Linux build draws it with the same renderer.
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# The window that stays: under wine the first one seen may be made again as the program starts.
find_window() {
  timeout 60 xdotool search --sync --onlyvisible --name '^Tarvick$' >/dev/null || return 1
  sleep 5
  xdotool search --onlyvisible --name '^Tarvick$' | head -1
}
picture() { sleep "$2"; import -window "$1" -depth 8 "$3"; }
# Closes the window WID (activated first, so that the window manager takes the keys) with
# alt+F4, and gives the program PID, called WHAT, 20 s to end with status 0; one that does not
# end fails and is ended: asked first (the Windows program runs under timeout, which passes the
# signal on to wine), then killed.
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
XDG_DATA_HOME=$work/linux-data "$out/desktop/tarvick" >"$work/linux.txt" 2>&1 &
linux=$!
wid=$(find_window) || true
if [ -z "$wid" ]; then
  fail "the Linux build opened no window"
else
  picture "$wid" 0 "$work/linux.png"
  close_window "$wid" "$linux" "the Linux build"
fi
linux=""
(cd "$work" && exec timeout --kill-after=10 600 wine "$target/tarvick.exe") >"$work/wine.txt" 2>&1 &
game=$!
wid=$(find_window) || true
if [ -z "$wid" ]; then
  fail "the Windows program opened no window named Tarvick"
  cat "$work/wine.txt"
else
  geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = 512x480 ] || fail "the client area is $geometry, not 512x480"
  picture "$wid" 0 "$work/windows.png"
  differ=$(compare -metric AE "$work/linux.png" "$work/windows.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "the title differs from the Linux build's in $differ pixels"
  echo "  title: $differ of 512 x 480 pixels differ from the Linux build's"
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" || true
  xdotool key --window "$wid" space
  picture "$wid" 2 "$work/after-space.png"
  moved=$(compare -metric AE "$work/windows.png" "$work/after-space.png" null: 2>&1 || true)
  [ "$moved" != 0 ] || fail "Space did not leave the title"
  close_window "$wid" "$game" "the Windows program"
  grep -q "Unable to load" "$work/wine.txt" && fail "content not found beside the program: $(cat "$work/wine.txt")"
fi

step "the uninstaller"
# A file of the player's own in the folder: the uninstaller removes only what it installed, so
# this file and the folder stay.
echo "the player's own" >"$target/notes.txt"
limited 120 wine "$target/uninstall.exe" /S || fail "the uninstaller failed"
# It runs on from a copy of itself in the temporary folder: wait until only that file is left.
left() { (cd "$target" 2>/dev/null && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' '); }
for _ in $(seq 150); do [ "$(left)" != "./notes.txt " ] || break; sleep 0.2; done
[ "$(left)" = "./notes.txt " ] || fail "the folder holds '$(left)', not the player's file alone"
[ "$(cat "$target/notes.txt" 2>/dev/null)" = "the player's own" ] ||
  fail "the uninstaller changed or removed a file it did not install"
[ -e "$link" ] && fail "the Start-menu entry is left"
limited 60 wine reg query "$key" >/dev/null 2>&1 && fail "the entry among the installed programs is left"

if [ "$failures" -gt 0 ]; then
  echo "windows check: $failures failures"
  exit 1
fi
echo "windows check passed"
