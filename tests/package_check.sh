#!/usr/bin/env bash
# Builds the .deb (and sees it refused without the tools that derive its dependencies or without
# release notes for its version), checks it as Debian and the desktops do (tools/check_deb.sh:
# lintian, what it installs, desktop-file-validate, appstreamcli) in a temporary root, and starts
# the installed game from an unrelated folder under Xvfb.
set -euo pipefail
build=$(cd "$(dirname "$1")" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# Without the tools that derive the package's dependencies, cpack refuses to build it.
if refused=$(cd "$build" && PATH=/nonexistent "$(command -v cpack)" -G DEB -B "$tmp/refused" 2>&1); then
  fail "a package was built without dpkg-shlibdeps"
fi
echo "$refused" | grep -q "install the packages dpkg-dev and file" || fail "no clear refusal: $refused"

# Nor without release notes for the version it packages.
if refused=$(cd "$build" && cpack -G DEB -B "$tmp/refused" -D CPACK_PACKAGE_VERSION=0.0.1 2>&1); then
  fail "a package of a version that NEWS.md does not name was built"
fi
echo "$refused" | grep -q "the newest release in NEWS.md is" || fail "no clear refusal: $refused"

(cd "$build" && cpack -G DEB -B "$tmp/out" >/dev/null 2>&1)
deb=$(ls "$tmp"/out/*.deb | head -1)
[ -f "$deb" ] || fail "no package built"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"
depends=$(dpkg-deb -f "$deb" Depends)
for runtime in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libc6 libstdc++6; do
  echo "$depends" | grep -q "$runtime" || fail "no dependency on $runtime: $depends"
done
# A validator that is missing is named, not taken for one that found faults.
if missing=$(PATH=/nonexistent "$BASH" "$here/../tools/check_deb.sh" "$deb" "$tmp/none" 2>&1); then
  fail "the package was checked without lintian"
fi
[ "$missing" = "FAIL: lintian is not installed (install the package lintian)" ] ||
  fail "no clear refusal without lintian: $missing"
bash "$here/../tools/check_deb.sh" "$deb" "$tmp/unpacked"
# The installed program finds its content in ../share/tarvick/ from any folder.
bash "$here/window_check.sh" "$tmp/unpacked/usr/games/tarvick"
echo "package check passed"
