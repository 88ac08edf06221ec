#!/usr/bin/env bash
# Runs a command on a copy of this work tree inside a fresh Debian root, as a new machine would:
#   tools/fresh_root.sh bash tools/setup.sh test
# The root is a bare `debootstrap --variant=minbase` of the host's Debian release from the host's
# own apt source. The bare root is kept as a tarball outside the work tree (TARVICK_ROOT_CACHE,
# default /var/cache/tarvick) so that later runs skip the download; nothing the project installs
# ever goes into that tarball. The command runs as root with a clean environment (PATH, HOME,
# LANG). Needs root and debootstrap (installed when missing).
#
# The whole run happens in a mount namespace of its own whose mounts are all private: /proc,
# /sys and /dev of the root are mounted there only, nothing mounted or unmounted on either side
# reaches the other, and every mount vanishes with the last process of the run, also after an
# interrupt or a kill. The cleanup that unmounts them explicitly is a second line of defence
# that only ever runs inside that namespace. Runs at once share the tarball cache under a lock.
#
# The functions are also read by tests/fresh_root_check.sh; only a direct call runs main.
set -euo pipefail

fail() {
  echo "fresh_root.sh: $*" >&2
  exit 2
}

# The reading of apt's sources, shared with the SDL builds for other platforms.
# shellcheck source=debian_sdl.sh
source "$(dirname "${BASH_SOURCE[0]}")/debian_sdl.sh"

# The host's apt source for one Debian release, as "URI<tab>KEYRING": the first enabled entry
# of type deb for exactly that suite, in the order apt reads its sources (apt_deb_entries).
# KEYRING is the key file the entry names, or empty (no Signed-By, or a key written inline).
# Fails when no entry fits.
#   apt_source APT_DIR SUITE
apt_source() {
  apt_deb_entries "$1" | SUITE=$2 awk -F '\t' '
    !found && $2 == ENVIRON["SUITE"] { printf "%s\t%s\n", $1, $4; found = 1 }
    END { exit found ? 0 : 1 }'
}

# The mount points at DIR or below it (DIR absolute and resolved, as the kernel shows paths),
# one a line, from a mount table in the form of /proc/PID/mountinfo (default this process's).
# The whole table is read, and DIR is compared as text, never as a pattern.
#   mount_points_below DIR [MOUNTINFO]
mount_points_below() {
  DIR=$1 awk '
    # The kernel writes space, tab, newline and backslash in mount points as \ooo.
    function unescape(s,    out, i, code) {
      out = ""
      while ((i = index(s, "\\")) > 0) {
        code = substr(s, i + 1, 3)
        if (code ~ /^[0-7][0-7][0-7]$/) {
          out = out substr(s, 1, i - 1) sprintf("%c", substr(code, 1, 1) * 64 + \
                                                      substr(code, 2, 1) * 8 + substr(code, 3, 1))
          s = substr(s, i + 4)
        } else {
          out = out substr(s, 1, i)
          s = substr(s, i + 1)
        }
      }
      return out s
    }
    {
      point = unescape($5)
      if (point == ENVIRON["DIR"] || index(point, ENVIRON["DIR"] "/") == 1) {
        print point
      }
    }' "${2:-/proc/self/mountinfo}"
}

# Whether anything is mounted at DIR or below it.
#   mounts_below DIR [MOUNTINFO]
mounts_below() {
  local points
  points=$(mount_points_below "$@")
  [ -n "$points" ]
}

# Whether every mount of a mount table is private: no "shared:" or "master:" tag among the
# optional fields (from the seventh to the "-").
#   all_private [MOUNTINFO]
all_private() {
  awk '{
      for (i = 7; i <= NF && $i != "-"; i++) {
        if ($i ~ /^(shared|master):/) {
          tagged = 1
        }
      }
    }
    END { exit tagged ? 1 : 0 }' "${1:-/proc/self/mountinfo}"
}

# Gives a new root the apt sources and settings of the host: the host's sources.list (if any)
# replaces the one debootstrap wrote, sources.list.d/ and apt.conf.d/ are copied.
#   copy_apt_config HOST_APT_DIR ROOT
copy_apt_config() {
  local apt=$1 root=$2
  rm -f "$root/etc/apt/sources.list"
  mkdir -p "$root/etc/apt/sources.list.d" "$root/etc/apt/apt.conf.d"
  if [ -f "$apt/sources.list" ]; then
    cp -a "$apt/sources.list" "$root/etc/apt/sources.list"
  fi
  if [ -d "$apt/sources.list.d" ]; then
    cp -a "$apt/sources.list.d/." "$root/etc/apt/sources.list.d/"
  fi
  if [ -d "$apt/apt.conf.d" ]; then
    cp -a "$apt/apt.conf.d/." "$root/etc/apt/apt.conf.d/"
  fi
}

# debootstrap of a bare root into ROOT from MIRROR, its log in LOG.
#   bootstrap SUITE ROOT MIRROR KEYRING LOG
bootstrap() {
  command -v debootstrap >/dev/null || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
  }
  debootstrap --variant=minbase ${4:+--keyring="$4"} "$1" "$2" "$3" >"$5" 2>&1 ||
    { tail -20 "$5" >&2; return 1; }
}

# Makes the cached tarball of a bare root unless it is there. One run at a time makes it, under
# an exclusive lock on a file beside it; the others wait and then find it. The tarball is
# written under a name of this run's own and renamed into place when whole, so a reader never
# sees half of one and an interrupted run leaves no tarball.
#   ensure_bare_tarball TARBALL SUITE MIRROR KEYRING WORK
ensure_bare_tarball() {
  local tarball=$1 suite=$2 mirror=$3 keyring=$4 work=$5 part
  [ -f "$tarball" ] && return 0
  mkdir -p "$(dirname "$tarball")"
  # Every step is checked by hand: a caller's `||` switches errexit off in here.
  (
    flock 9 || exit 1
    [ -f "$tarball" ] && exit 0
    echo "Making a bare $suite root from $mirror (kept in $tarball)"
    mkdir "$work/bare" || exit 1
    bootstrap "$suite" "$work/bare" "$mirror" "$keyring" "$work/debootstrap.log" || exit 1
    part=$(mktemp "$tarball.part.XXXXXX") || exit 1
    tar -C "$work/bare" -cf "$part" . && chmod 644 "$part" && mv "$part" "$tarball" ||
      { rm -f "$part"; exit 1; }
    rm -rf --one-file-system "$work/bare"
  ) 9>"$tarball.lock"
}

main() {
  local here
  here=$(cd "$(dirname "$0")/.." && pwd)
  [ $# -gt 0 ] || { echo "usage: $0 command [argument ...]" >&2; exit 2; }
  [ "$(id -u)" -eq 0 ] || fail "needs root (it makes a Debian root and mounts into it)"

  # Into a mount namespace of its own, with every mount private. unshare runs bash in this very
  # process, so the mark names this process and the namespace it came from.
  local namespace
  namespace=$(readlink /proc/self/ns/mnt)
  if [ "${TARVICK_FRESH_ROOT_FROM:-}" = "" ] || [ "${TARVICK_FRESH_ROOT_FROM%% *}" != "$$" ]; then
    export TARVICK_FRESH_ROOT_FROM="$$ $namespace"
    exec unshare --mount --propagation private bash "$0" "$@"
  fi
  [ "${TARVICK_FRESH_ROOT_FROM#* }" != "$namespace" ] ||
    fail "not in a mount namespace of its own"
  all_private || fail "the mount namespace has shared mounts"
  unset TARVICK_FRESH_ROOT_FROM

  . /etc/os-release
  local suite=${VERSION_CODENAME:?the host names no Debian release}
  local arch entry mirror keyring
  arch=$(dpkg --print-architecture)
  entry=$(apt_source /etc/apt "$suite") || fail "no apt source of type deb for $suite in /etc/apt"
  mirror=${entry%%$'\t'*}
  keyring=${entry#*$'\t'}

  local cache=${TARVICK_ROOT_CACHE:-/var/cache/tarvick}
  local bare="$cache/$suite-minbase-$arch.tar"
  work=$(mktemp -d "${TMPDIR:-/var/tmp}/tarvick-root.XXXXXX")
  work=$(realpath "$work")
  root="$work/root"
  trap cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  ensure_bare_tarball "$bare" "$suite" "$mirror" "$keyring" "$work"
  mkdir "$root"
  chmod 755 "$root"  # apt downloads as the _apt user, who must reach its folders
  tar -C "$root" -xf "$bare"

  # The new machine uses the same apt sources and settings as this one, and its name servers.
  copy_apt_config /etc/apt "$root"
  if [ -n "$keyring" ] && [ -f "$keyring" ]; then
    mkdir -p "$root$(dirname "$keyring")"
    cp "$keyring" "$root$keyring"
  fi
  [ -e /etc/resolv.conf ] && cp -L /etc/resolv.conf "$root/etc/resolv.conf"

  # /proc, and /sys and /dev with what is mounted below them (/dev/pts, /dev/shm).
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"

  # The work tree as a clone would have it: tracked and new files, nothing ignored (no build/).
  mkdir -p "$root/src/tarvick"
  git -C "$here" ls-files -z --cached --others --exclude-standard |
    (cd "$here" && tar --null -T - -cf -) | tar -C "$root/src/tarvick" -xf -

  local command
  printf -v command ' %q' "$@"
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 bash -c "cd /src/tarvick &&$command"
}

# Runs on every exit of main, inside the private namespace only: unmounts whatever is still
# mounted in the run's folder (the root, or debootstrap's when it was interrupted), deepest
# first, then deletes the folder unless something is still mounted there (never delete through
# a mount).
cleanup() {
  local status=$? point
  trap - INT TERM
  local points=()
  mapfile -t points < <(mount_points_below "$work" | awk '{ print length($0) "\t" $0 }' |
    sort -rn | cut -f2-)
  for point in "${points[@]}"; do
    umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
  done
  if mounts_below "$work"; then
    echo "fresh_root.sh: $work still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$status"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
