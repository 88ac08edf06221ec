#!/usr/bin/env bash
# The arm64 program under qemu's user-mode emulator, which runs it against the arm64 libraries
# that multiarch installed beside this machine's:
#   - the .deb is for arm64, its dependencies were derived from the arm64 program, and it passes
#     tools/check_deb.sh (lintian; the program inside is an aarch64 ELF program and prints its
#     version);
#   - the tarball holds the same files as the .deb's /usr, under one folder;
#   - the cross-built test suite passes under qemu (ctest; a test that cannot apply there is
#     skipped with its reason, which is printed);
#   - the program from the tarball opens a window named "Tarvick" with a client area of
#     512 x 480, its title identical pixel for pixel to the Linux build's of this machine (both
#     drawn by SDL's software renderer), Space leaves the title, and closing the window ends it
#     with status 0.
#   tests/arm64/check.sh BUILD_FOLDER VERSION   (tools/arm64.sh test calls it)
set -euo pipefail
if [ "${TARVICK_IN_XVFB:-}" != 1 ]; then
  exec env TARVICK_IN_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi
out=$(cd "$1" && pwd)
version=$2
here=$(cd "$(dirname "$0")/.." && pwd)
step() { echo "=== arm64 check: $1 (at $SECONDS s)"; }
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# shellcheck source=../lib/title_window.sh
source "$here/lib/title_window.sh"

qemu=$(sed -n 's/^TARVICK_QEMU_AARCH64:[A-Z]*=//p' "$out/arm64/CMakeCache.txt")
[ -x "$qemu" ] || { echo "FAIL: no qemu for aarch64 (install qemu-user-static)"; exit 1; }
export TARVICK_EMULATOR=$qemu
deb=$out/tarvick_${version}_arm64.deb
name=tarvick-$version-linux-arm64
work=$(mktemp -d "$out/check.XXXXXX")
cleanup() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
openbox --sm-disable >/dev/null 2>&1 &
wm=$!

step "the .deb"
dpkg-deb -f "$deb" Package Version Architecture Depends
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "the package is not for arm64"
depends=$(dpkg-deb -f "$deb" Depends)
for runtime in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libc6 libstdc++6; do
  grep -q "$runtime" <<<"$depends" || fail "no dependency on $runtime: $depends"
done
bash "$here/../tools/check_deb.sh" "$deb" "$work/deb" || fail "tools/check_deb.sh"

step "the tarball"
mkdir "$work/tar"
tar -C "$work/tar" -xzf "$out/$name.tar.gz"
[ "$(ls "$work/tar")" = "$name" ] || fail "the tarball does not hold one folder $name: $(ls "$work/tar")"
files() { (cd "$1" && find . -type f | LC_ALL=C sort); }
if [ -d "$work/deb/usr" ]; then
  differ=$(diff <(files "$work/deb/usr") <(files "$work/tar/$name")) ||
    fail "the tarball and the .deb's /usr differ: $differ"
fi
said=$("$qemu" "$work/tar/$name/games/tarvick" --version) || said="(exit $?)"
[ "$said" = "tarvick $version" ] || fail "the tarball's program --version said '$said'"
echo "  $(files "$work/tar/$name" | wc -l) files; games/tarvick --version: $said"

step "the test suite under qemu"
start=$SECONDS
# The window check among them starts a virtual display of its own.
if ! env -u TARVICK_IN_XVFB -u DISPLAY ctest --test-dir "$out/arm64" -j2 --output-on-failure; then
  fail "the test suite under qemu"
fi
echo "  the suite took $((SECONDS - start)) s under qemu"
# The cases skipped under qemu, with their reasons.
log=$out/arm64/Testing/Temporary/LastTest.log
if [ -f "$log" ]; then
  grep -h -A1 ': Skipped$' "$log" | grep -v '^--$' | sed 's/^/  skipped: /' || true
  grep -h '^skipped: ' "$log" | sed 's/^/  /' || true
fi

step "the program from the tarball in a window"
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
linux_title "$out/desktop/tarvick" "$work/linux-data" "$work/linux.png" "$work/linux.txt"
XDG_DATA_HOME=$work/arm64-data "$qemu" "$work/tar/$name/games/tarvick" >"$work/arm64.txt" 2>&1 &
mkdir "$work/arm64"
failures_before=$failures
title_check $! "the arm64 program" "$work/linux.png" "$work/arm64"
grep -q "Unable to load" "$work/arm64.txt" &&
  fail "content not found in ../share/tarvick/: $(cat "$work/arm64.txt")"
[ "$failures" -eq "$failures_before" ] || cat "$work/arm64.txt"

if [ "$failures" -gt 0 ]; then
  echo "arm64 check: $failures failures"
  exit 1
fi
echo "arm64 check passed"
