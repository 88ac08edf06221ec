#!/usr/bin/env bash
# Checks a built .deb as Debian and the desktops check what they ship:
#   tools/check_deb.sh PACKAGE.deb [FOLDER]
# lintian (no error, no warning; informational tags are shown), then, unpacked into FOLDER (a
# temporary one when not given): the files it installs, its desktop entry (desktop-file-validate:
# nothing to report), its metainfo (appstreamcli validate --pedantic: nothing but pedantic
# hints, which it prints) and that the program, the metainfo, the changelog and the manual page
# all name the package's version, and that the program is built for the package's architecture.
# Needs lintian, desktop-file-utils, appstream and file.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 PACKAGE.deb [FOLDER]" >&2; exit 2; }
deb=$1
if [ $# -eq 2 ]; then
  unpacked=$2
else
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' EXIT
fi
fail() { echo "FAIL: $*"; exit 1; }

# A validator that is missing is named as missing, not taken for one that found faults.
for tool in lintian:lintian desktop-file-validate:desktop-file-utils appstreamcli:appstream \
  file:file; do
  command -v "${tool%%:*}" >/dev/null 2>&1 ||
    fail "${tool%%:*} is not installed (install the package ${tool#*:})"
done

version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "tarvick_${version}_$(dpkg-deb -f "$deb" Architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"

echo "lintian $(basename "$deb"):"
lintian --allow-root --info --display-experimental --pedantic --fail-on error,warning "$deb" ||
  fail "lintian found errors or warnings"

dpkg-deb -x "$deb" "$unpacked"
root="$unpacked/usr"
# The package's id, as its one metainfo file names it; the desktop entry and the icons must carry
# the same.
metainfos=("$root"/share/metainfo/*.metainfo.xml)
[ "${#metainfos[@]}" -eq 1 ] && [ -f "${metainfos[0]}" ] || fail "not exactly one metainfo"
metainfo=${metainfos[0]}
id=$(sed -n 's|^ *<id>\(.*\)</id> *$|\1|p' "$metainfo")
[ -n "$id" ] && [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] ||
  fail "the metainfo $(basename "$metainfo") has the id ${id:-none}"
# Debian's place for games.
[ -x "$root/games/tarvick" ] && [ ! -L "$root/games/tarvick" ] || fail "no program in games/"
[ -f "$root/share/tarvick/content/title.png" ] || fail "content/ is not in share/tarvick/"
[ ! -e "$root/games/content" ] || fail "content/ was installed beside the program"
file -b "$root/games/tarvick" | grep -q ", stripped" || fail "the program is not stripped"
# The program is built for the package's architecture; one of another architecture than this
# machine's runs through the emulator TARVICK_EMULATOR names (qemu for arm64).
arch=$(dpkg-deb -f "$deb" Architecture)
case $arch in
  amd64) machine="x86-64" ;;
  arm64) machine="ARM aarch64" ;;
  *) fail "no machine known for the architecture $arch" ;;
esac
file -b "$root/games/tarvick" | grep -q "^ELF 64-bit LSB .*, $machine," ||
  fail "the program is not an ELF program for $machine: $(file -b "$root/games/tarvick")"
echo "the program is an ELF program for $machine"
run=(${TARVICK_EMULATOR:+"$TARVICK_EMULATOR"} "$root/games/tarvick")
[ "$("${run[@]}" --version)" = "tarvick $version" ] ||
  fail "the program's --version is not tarvick $version"

desktop="$root/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no desktop entry $id.desktop"
grep -qx "  <launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo launches another desktop entry"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
for size in 64 256; do
  [ -f "$root/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}px icon"
done
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the metainfo names another licence"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
echo "desktop-file-validate $id.desktop:"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
# --strict fails on anything but a pedantic hint; the release notes and licence are local.
echo "appstreamcli validate --pedantic $id.metainfo.xml:"
appstreamcli validate --pedantic --strict --no-net "$metainfo" || fail "appstreamcli found faults"

doc="$root/share/doc/tarvick"
head -1 "$doc/copyright" |
  grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in Debian's machine-readable form"
zcat "$doc/changelog.gz" | head -1 | grep -qx "tarvick ($version) unstable; urgency=medium" ||
  fail "the changelog does not start with $version"
zcat "$root/share/man/man6/tarvick.6.gz" | grep -q "^\.TH TARVICK 6 .*\"Tarvick $version\"" ||
  fail "no manual page of version $version"
echo "package $(basename "$deb") checked"
