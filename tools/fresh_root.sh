#!/usr/bin/env bash
# Runs a command on a copy of this work tree inside a fresh Debian root, as a new machine would:
#   tools/fresh_root.sh bash tools/setup.sh test
# The root is a bare `debootstrap --variant=minbase` of the host's Debian release from the host's
# own apt source. The bare root is kept as a tarball outside the work tree (TARVICK_ROOT_CACHE,
# default /var/cache/tarvick) so that later runs skip the download; nothing the project installs
# ever goes into that tarball. The command runs as root with a clean environment (PATH, HOME,
# LANG). Needs root and debootstrap (installed when missing).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || { echo "usage: $0 command [argument ...]" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (it makes a Debian root and mounts into it)" >&2; exit 2; }

# The host's apt source: the first deb822 entry of type deb, or a one-line deb entry.
sources=$(ls /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1 || true)
if [ -n "$sources" ]; then
  mirror=$(awk '/^URIs:/ { print $2; exit }' "$sources")
  keyring=$(awk '/^Signed-By:/ { print $2; exit }' "$sources")
else
  mirror=$(awk '$1 == "deb" && $2 !~ /^\[/ { print $2; exit }' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true)
  keyring=""
fi
. /etc/os-release
suite=${VERSION_CODENAME:?the host names no Debian release}
arch=$(dpkg --print-architecture)
[ -n "$mirror" ] || { echo "$0: no apt source found in /etc/apt" >&2; exit 2; }

cache=${TARVICK_ROOT_CACHE:-/var/cache/tarvick}
bare="$cache/$suite-minbase-$arch.tar"
root=$(mktemp -d "${TMPDIR:-/var/tmp}/tarvick-root.XXXXXX")
chmod 755 "$root"  # apt downloads as the _apt user, who must reach its folders

mounted=()
cleanup() {
  local status=$?
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[$i]}" 2>/dev/null || umount -R -l "${mounted[$i]}" || true
  done
  # Never delete through a mount that is still there.
  if findmnt -rn -o TARGET | grep -q "^$root"; then
    echo "$0: $root still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ ! -f "$bare" ]; then
  command -v debootstrap >/dev/null || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
  }
  echo "Making a bare $suite root from $mirror (kept in $bare)"
  debootstrap --variant=minbase ${keyring:+--keyring="$keyring"} "$suite" "$root" "$mirror" >"$root.log" 2>&1 ||
    { tail -20 "$root.log" >&2; rm -f "$root.log"; exit 1; }
  rm -f "$root.log"
  mkdir -p "$cache"
  tar -C "$root" -cf "$bare.part" . && mv "$bare.part" "$bare"
else
  tar -C "$root" -xf "$bare"
fi

# The new machine uses the same apt sources and settings as this one, and its name servers.
rm -f "$root/etc/apt/sources.list"
cp -a /etc/apt/sources.list.d/. "$root/etc/apt/sources.list.d/"
cp -a /etc/apt/apt.conf.d/. "$root/etc/apt/apt.conf.d/"
[ -n "$keyring" ] && [ -f "$keyring" ] && cp "$keyring" "$root$keyring"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# /proc, and /sys and /dev with what is mounted below them (/dev/pts, /dev/shm); slaves, so
# that nothing mounted or unmounted inside reaches the host.
mount -t proc proc "$root/proc"
mounted+=("$root/proc")
for fs in sys dev; do
  mount --rbind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
  mount --make-rslave "$root/$fs"
done

# The work tree as a clone would have it: tracked and new files, nothing ignored (no build/).
mkdir -p "$root/src/tarvick"
git -C "$here" ls-files -z --cached --others --exclude-standard |
  (cd "$here" && tar --null -T - -cf -) | tar -C "$root/src/tarvick" -xf -

printf -v command ' %q' "$@"
chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 bash -c "cd /src/tarvick &&$command"
