#!/usr/bin/env bash
# A release: every artefact of the version that CMakeLists.txt's project() names, built from the
# committed tree (HEAD) and never from what lies around in the work tree, each checked as its
# ecosystem checks it, into dist-out/. Called as `tools/setup.sh release` (no further words):
#   tarvick-X.Y.Z.tar.gz       the source (git archive of HEAD); everything below is built from
#                              it unpacked, so it is known to configure and build on its own
#   tarvick_X.Y.Z_ARCH.deb     Release build, stripped; lintian, desktop-file-validate and
#                              appstreamcli find nothing (tools/check_deb.sh)
#   tarvick-X.Y.Z-web.zip      the browser build for a game host (tests/web/zip_check.mjs)
#   tarvick-X.Y.Z-windows-x64.zip, tarvick-X.Y.Z-windows-x64-setup.exe
#                              the Windows program, portable and as a per-user installer
#                              (tools/windows.sh; tested by `tools/setup.sh windows test`)
#   tarvick_X.Y.Z_arm64.deb, tarvick-X.Y.Z-linux-arm64.tar.gz
#                              the arm64 program cross-built, as a .deb (checked as the amd64
#                              one, its program run under qemu) and as a tarball of the same
#                              files (tools/arm64.sh; tested by `tools/setup.sh arm64 test`)
#   SHA256SUMS                 for `sha256sum -c SHA256SUMS`
# Refuses a work tree with changes that are not committed (files changed, new files not ignored).
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: tools/setup.sh release" >&2
  exit 2
}
[ $# -eq 0 ] || usage
stage() { echo "=== $1 (at $SECONDS s)"; }

git rev-parse --verify -q HEAD >/dev/null || {
  echo "release: $PWD is not a git checkout with a commit; a release is built from HEAD" >&2
  exit 1
}
changes=$(git status --porcelain --untracked-files=all)
if [ -n "$changes" ]; then
  echo "release: refused, the work tree has changes that are not committed (a release is built" >&2
  echo "from HEAD only); commit or stash them first:" >&2
  echo "$changes" >&2
  exit 1
fi
version=$(git show HEAD:CMakeLists.txt |
  sed -n 's/^project(tarvick VERSION \([0-9][0-9]*\.[0-9][0-9]*\.[0-9][0-9]*\)[ )].*/\1/p')
[ -n "$version" ] || { echo "release: no project(tarvick VERSION X.Y.Z) in CMakeLists.txt" >&2; exit 1; }

# To build, to package and check the package, to check the Windows zip, to run the arm64 program
# for its package's check; the browser, Windows and arm64 builds install what they need
# themselves.
source tools/packages.sh
source tools/commands.sh
bash tools/install_missing.sh $packages_build $packages_deb unzip $packages_qemu_arm64

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvick-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
out=$work/out
mkdir "$out"
name=tarvick-$version
echo "Tarvick $version from $(git rev-parse --short HEAD), built in $work"

stage "the source archive"
git archive --format=tar.gz --prefix="$name/" -o "$out/$name.tar.gz" HEAD
tar -C "$work" -xzf "$out/$name.tar.gz"
src=$work/$name

stage "the desktop program from the unpacked archive (Release)"
cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DTARVICK_WERROR=ON \
  -DTARVICK_TESTS=OFF -DTARVICK_BENCHMARKS=OFF >/dev/null
cmake --build "$work/build" -j2
built=$(built_version "$work/build")
[ "$built" = "$version" ] || { echo "release: the build says $built, not $version" >&2; exit 1; }

stage "the .deb"
(cd "$work/build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=tarvick_${version}_$(dpkg --print-architecture).deb
cp "$work/deb/$deb" "$out/"
bash "$src/tools/check_deb.sh" "$out/$deb"

stage "the browser zip from the unpacked archive"
bash "$src/tools/web.sh" build
cp "$src/build-web/$name-web.zip" "$out/"
node "$src/tests/web/zip_check.mjs" "$out/$name-web.zip"

stage "the Windows zip and installer from the unpacked archive"
bash "$src/tools/windows.sh" build
windows=$name-windows-x64
cp "$src/build-windows/$windows.zip" "$src/build-windows/$windows-setup.exe" "$out/"
unzip -tq "$out/$windows.zip"

stage "the arm64 .deb and tarball from the unpacked archive"
bash "$src/tools/arm64.sh" build
arm64_deb=tarvick_${version}_arm64.deb
arm64_tar=$name-linux-arm64.tar.gz
cp "$src/build-arm64/$arm64_deb" "$src/build-arm64/$arm64_tar" "$out/"
TARVICK_EMULATOR=$(command -v qemu-aarch64-static) bash "$src/tools/check_deb.sh" "$out/$arm64_deb"
tar -tzf "$out/$arm64_tar" >/dev/null

stage "SHA256SUMS"
(cd "$out" && sha256sum "$name.tar.gz" "$deb" "$name-web.zip" "$windows.zip" "$windows-setup.exe" \
  "$arm64_deb" "$arm64_tar" >SHA256SUMS && sha256sum -c SHA256SUMS)

rm -rf dist-out
mkdir dist-out
cp "$out"/* dist-out/
stage "done"
echo "dist-out/ holds Tarvick $version:"
(cd dist-out && ls -l --time-style=+ "$name.tar.gz" "$deb" "$name-web.zip" "$windows.zip" \
  "$windows-setup.exe" "$arm64_deb" "$arm64_tar" SHA256SUMS)
