#!/usr/bin/env bash
# Runs a command on a copy of this work tree inside a fresh Debian root, as a new machine would:
#   tools/ci/fresh_root.sh bash tools/setup.sh test
# The root is a bare `debootstrap --variant=minbase` of the host's Debian release from the host's
# own apt source. The bare root is kept as a tarball outside the work tree (TARVICK_ROOT_CACHE,
# default /var/cache/tarvick) so that later runs skip the download; nothing the project installs
# ever goes into that tarball. The command runs as root with a clean environment (PATH, HOME,
# LANG). Needs root and debootstrap (installed when missing). The cache folder must be root's
# own and writable by root only: whoever can write there chooses what later roots run as root.
#
# The whole run happens in a mount namespace of its own whose mounts are all private: /proc,
# /sys and /dev of the root are mounted there only, nothing mounted or unmounted on either side
# reaches the other, and every mount vanishes with the last process of the run, also after an
# interrupt or a kill. The cleanup that unmounts them explicitly is a second line of defence
# that only ever runs inside that namespace. Runs at once share the tarball cache under a lock.
#
# The command cannot reach the host: it runs in a PID namespace of its own (with its own /proc,
# whose /proc/sys is read-only) and IPC namespace, both ended with every process in them when
# the run ends, however it ends; /sys is read-only; /dev is a small tmpfs of its own (null,
# zero, full, random, urandom, tty, a new devpts instance for terminals, a tmpfs for shared
# memory, and the usual links into /proc/self/fd); it has a session of its own, without the
# caller's terminal as its controlling one; the root is the whole tree of its mount
# namespace (pivot_root), so no host folder lies above it; the capabilities that mount, make
# device nodes, load modules, reach hardware or chroot are dropped. Files copied into the root
# replace what is there and never follow a link found inside it. The network is the host's
# (apt downloads through it): the command reaches the host's services on localhost and its
# abstract Unix sockets, as any local program would.
#
# The functions are also read by tests/fresh_root_check.sh; only a direct call runs main.
set -euo pipefail

fail() {
  echo "fresh_root.sh: $*" >&2
  exit 2
}

# The reading of apt's sources, shared with the SDL builds for other platforms.
# shellcheck source=../debian_sdl.sh
source "$(dirname "${BASH_SOURCE[0]}")/../debian_sdl.sh"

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

# Makes the folder DIR (absolute, as the root sees it) in ROOT and every folder above it, and
# refuses a link or a file on the way: a link planted in the root would lead what follows out
# of it.
#   root_dir ROOT DIR
root_dir() {
  local root=$1 path=$1 part
  local parts=()
  IFS=/ read -ra parts <<<"${2#/}"
  for part in "${parts[@]}"; do
    case "$part" in
      "" | .) continue ;;
      ..)
        echo "fresh_root.sh: refused: $2 climbs out with .." >&2
        return 1
        ;;
    esac
    path=$path/$part
    if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then
      echo "fresh_root.sh: refused: ${path#"$root"} in the root is a link or not a folder" >&2
      return 1
    fi
    [ -d "$path" ] || mkdir -m 755 "$path" || return 1
  done
}

# Copies the file SOURCE (a link there is followed: it is the host's) to DEST (absolute, as the
# root sees it) in ROOT: whatever is at DEST is removed first and replaced, never written
# through; a folder there is refused.
#   copy_into_root SOURCE ROOT DEST
copy_into_root() {
  local source=$1 root=$2 dest=$3
  root_dir "$root" "$(dirname "$dest")" || return 1
  if [ -d "$root$dest" ] && [ ! -L "$root$dest" ]; then
    echo "fresh_root.sh: refused: $dest in the root is a folder" >&2
    return 1
  fi
  rm -f "$root$dest" || return 1
  cp -L -T --preserve=mode,timestamps "$source" "$root$dest"
}

# Gives a new root the apt sources and settings of the host: the host's sources.list (if any)
# replaces the one debootstrap wrote, the files of sources.list.d/ and apt.conf.d/ are copied
# (by copy_into_root).
#   copy_apt_config HOST_APT_DIR ROOT
copy_apt_config() {
  local apt=$1 root=$2 folder file
  root_dir "$root" /etc/apt/sources.list.d && root_dir "$root" /etc/apt/apt.conf.d || return 1
  rm -f "$root/etc/apt/sources.list" || return 1
  if [ -f "$apt/sources.list" ]; then
    copy_into_root "$apt/sources.list" "$root" /etc/apt/sources.list || return 1
  fi
  for folder in sources.list.d apt.conf.d; do
    [ -d "$apt/$folder" ] || continue
    while IFS= read -r -d '' file; do
      copy_into_root "$file" "$root" "/etc/apt/$folder/$(basename "$file")" || return 1
    done < <(find "$apt/$folder" -mindepth 1 -maxdepth 1 -xtype f -print0)
  done
}

# Whether FOLDER is root's and writable by root only; ABOVE (yes or no) says it is a folder
# above the cache, which may also be writable by all when sticky (as /tmp): there only root
# renames or deletes root's entries.
#   root_only FOLDER ABOVE
root_only() {
  local owner mode
  owner=$(stat -c %u -- "$1") && mode=$(stat -c %a -- "$1") || return 1
  [ "$owner" = 0 ] || return 1
  (((8#$mode & 8#022) == 0)) || { [ "$2" = yes ] && (((8#$mode & 8#1000) != 0)); }
}

# Refuses (with a message) a cache folder or cached tarball whose contents someone other than
# root could choose: its contents become the root that every later run runs as root. PATH must
# be its own real path (absolute, no link at it or on the way), root's and writable by root only,
# and so must every folder above it up to / (root_only).
#   check_cache PATH...
check_cache() {
  local path real folder above
  for path in "$@"; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    real=$(realpath -e -- "$path" 2>/dev/null) || real="nowhere"
    if [ "$real" != "$path" ]; then
      echo "fresh_root.sh: refused: $path is a link, goes through one or is not an absolute" \
        "path (it leads to $real); give the cache's real path in TARVICK_ROOT_CACHE" >&2
      return 1
    fi
    folder=$path
    above=no
    while :; do
      if ! root_only "$folder" "$above"; then
        echo "fresh_root.sh: refused: $folder belongs to uid $(stat -c %u -- "$folder") with mode" \
          "$(stat -c %a -- "$folder"); the cache and every folder above it must be root's own" \
          "and writable by root only (chown root, chmod go-w, or another TARVICK_ROOT_CACHE)" >&2
        return 1
      fi
      [ "$folder" != / ] || break
      folder=$(dirname -- "$folder")
      above=yes
    done
  done
}

# The start of process PID in clock ticks since boot, or nothing when there is no such process:
# with the PID it names one process for good, where a PID alone may be given again.
#   process_start PID
process_start() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  read -ra fields <<<"${stat##*) }"
  echo "${fields[19]}"
}

# What a run writes into its work folder as owner: its PID, its start and its PID namespace.
#   run_owner PID
run_owner() {
  echo "$1 $(process_start "$1") $(readlink /proc/self/ns/pid)"
}

# Deletes the work folders (tarvick-root.*) that earlier runs left in DIR when they were killed,
# and only those whose run is surely gone: DIR root's and writable by root only (or sticky); the
# folder a real folder, root's, with an owner file (run_owner) that names a process of this PID
# namespace that is no longer there; nothing mounted at or below it. Never follows a link and
# never crosses into another file system.
#   remove_stale_runs DIR
remove_stale_runs() {
  local dir folder pid start namespace
  dir=$(realpath -e -- "$1") && root_only "$dir" yes || return 0
  for folder in "$dir"/tarvick-root.*; do
    [ -d "$folder" ] && [ ! -L "$folder" ] && root_only "$folder" no || continue
    [ -f "$folder/owner" ] && [ ! -L "$folder/owner" ] || continue
    read -r pid start namespace <"$folder/owner" || continue
    [[ "$pid" =~ ^[0-9]+$ ]] && [ "$namespace" = "$(readlink /proc/self/ns/pid)" ] || continue
    [ "$(process_start "$pid")" != "$start" ] || continue
    ! mounts_below "$folder" || continue
    rm -rf --one-file-system -- "$folder" || true
  done
  return 0
}

# The root's /sys (sysfs alone, read-only, nothing of what is mounted below it on the host) and
# a /dev of its own: a small tmpfs with the six character devices, a new devpts instance (its
# ptmx linked from /dev/ptmx), a tmpfs for shared memory (of a bounded size), and the links into
# /proc/self/fd.
#   mount_sys_and_dev ROOT
mount_sys_and_dev() {
  local root=$1 name major minor
  root_dir "$root" /sys && root_dir "$root" /dev && root_dir "$root" /proc || return 1
  mount --bind /sys "$root/sys" || return 1
  mount -o remount,bind,ro,nosuid,nodev,noexec "$root/sys" || return 1
  mount -t tmpfs -o mode=755,size=1m,nosuid,noexec tmpfs "$root/dev" || return 1
  while read -r name major minor; do
    mknod -m 666 "$root/dev/$name" c "$major" "$minor" || return 1
  done <<<"$dev_nodes"
  mkdir -m 755 "$root/dev/pts" && mkdir -m 1777 "$root/dev/shm" || return 1
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5,nosuid,noexec devpts \
    "$root/dev/pts" || return 1
  mount -t tmpfs -o mode=1777,size=256m,nosuid,nodev tmpfs "$root/dev/shm" || return 1
  ln -s pts/ptmx "$root/dev/ptmx" && ln -s /proc/self/fd "$root/dev/fd" &&
    ln -s /proc/self/fd/0 "$root/dev/stdin" && ln -s /proc/self/fd/1 "$root/dev/stdout" &&
    ln -s /proc/self/fd/2 "$root/dev/stderr"
}
# The device nodes of the root's /dev: name, major, minor.
dev_nodes='null 1 3
zero 1 5
full 1 7
random 1 8
urandom 1 9
tty 5 0'

# What the command may do as root: own and change files, switch users (apt, dpkg), signal its
# own processes. Mounting, device nodes, modules, raw I/O, the clock, tracing, chroot (a root
# process that may chroot climbs out of a chroot) and changing capabilities are left out.
kept_capabilities=chown,dac_override,fowner,fsetid,kill,setgid,setuid,setfcap
kept_capabilities=$kept_capabilities,net_bind_service,audit_write

# The first process of the command's PID namespace, in a mount namespace of its own: mounts the
# namespace's /proc in ROOT with /proc/sys and /proc/sysrq-trigger read-only, makes ROOT the
# namespace's whole tree (pivot_root, the host's tree unmounted: nothing of the host is left
# above the root to climb to), then becomes the command (COMMAND is one string of quoted words)
# with the kept capabilities only, none inheritable, and a clean environment. From the pivot on
# the programs are the root's own (umount, setpriv, env, bash).
#   enter_root ROOT COMMAND
enter_root() {
  local root=$1 command=$2 path
  # pivot_root wants the new root to be a mount point: the root bound onto itself, with the
  # /sys and /dev mounted in it.
  mount --rbind "$root" "$root" || exit 1
  mount -t proc -o nosuid,nodev,noexec proc "$root/proc" || exit 1
  for path in "$root/proc/sys" "$root/proc/sysrq-trigger"; do
    [ -e "$path" ] || continue  # a kernel without magic SysRq has no trigger
    mount --bind "$path" "$path" && mount -o remount,bind,ro "$path" || exit 1
  done
  mkdir -m 700 "$root/.host" && cd "$root" && pivot_root . .host || exit 1
  cd / && umount -l /.host && rmdir /.host || exit 1
  exec setpriv --inh-caps=-all --bounding-set "-all,+${kept_capabilities//,/,+}" \
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 bash -c "cd /src/tarvick &&$command"
}

# Ends the command's PID namespace, if it is still there: unshare's death kills the namespace's
# first process (--kill-child), whose death takes every other one along; the first process is
# gone, or waits to be reaped, once they all are.
#   end_namespace UNSHARE_PID
end_namespace() {
  local unshare=$1 first i
  kill -0 "$unshare" 2>/dev/null || return 0
  first=$(cat "/proc/$unshare/task/$unshare/children" 2>/dev/null) || first=""
  first=${first%% *}
  kill -KILL "$unshare" 2>/dev/null || true
  { wait "$unshare"; } 2>/dev/null || true
  for ((i = 0; i < 600; i++)); do
    [ -n "$first" ] && [ -e "/proc/$first" ] || return 0
    ! grep -q '^State:[[:space:]]*Z' "/proc/$first/status" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "fresh_root.sh: the command's processes are still ending" >&2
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
# an exclusive lock on the cache folder itself (no file is opened by name there); the others
# wait and then find it. The tarball is written under a name of this run's own and renamed into
# place when whole, so a reader never sees half of one; the parts that interrupted runs left are
# deleted first (under the lock, none is being written).
#   ensure_bare_tarball TARBALL SUITE MIRROR KEYRING WORK
ensure_bare_tarball() {
  local tarball=$1 suite=$2 mirror=$3 keyring=$4 work=$5 folder part
  [ -f "$tarball" ] && return 0
  folder=$(dirname "$tarball")
  mkdir -p "$folder"
  # Every step is checked by hand: a caller's `||` switches errexit off in here.
  (
    exec 9<"$folder" || exit 1
    flock 9 || exit 1
    [ -f "$tarball" ] && exit 0
    rm -f -- "$tarball".part.* || exit 1
    echo "Making a bare $suite root from $mirror (kept in $tarball)"
    mkdir "$work/bare" || exit 1
    bootstrap "$suite" "$work/bare" "$mirror" "$keyring" "$work/debootstrap.log" || exit 1
    part=$(mktemp "$tarball.part.XXXXXX") || exit 1
    tar --one-file-system -C "$work/bare" -cf "$part" . && chmod 644 "$part" &&
      mv "$part" "$tarball" || { rm -f "$part"; exit 1; }
    rm -rf --one-file-system "$work/bare"
  )
}

main() {
  local here
  here=$(cd "$(dirname "$0")/../.." && pwd)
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
  [ "$cache" = / ] || cache=${cache%/}
  local bare="$cache/$suite-minbase-$arch.tar"
  [ -e "$cache" ] || mkdir -p -m 755 "$cache"
  check_cache "$cache" "$bare" || exit 2
  remove_stale_runs "${TMPDIR:-/var/tmp}"
  work=$(mktemp -d "${TMPDIR:-/var/tmp}/tarvick-root.XXXXXX")
  work=$(realpath "$work")
  run_owner $$ >"$work/owner"
  root="$work/root"
  trap cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  ensure_bare_tarball "$bare" "$suite" "$mirror" "$keyring" "$work"
  mkdir "$root"
  chmod 755 "$root"  # apt downloads as the _apt user, who must reach its folders
  tar -C "$root" -xf "$bare"

  # The new machine uses the same apt sources and settings as this one, and its name servers.
  copy_apt_config /etc/apt "$root" || fail "could not copy apt's settings into the root"
  if [ -n "$keyring" ] && [ -f "$keyring" ]; then
    copy_into_root "$keyring" "$root" "$keyring" || fail "could not copy $keyring into the root"
  fi
  if [ -e /etc/resolv.conf ]; then
    copy_into_root /etc/resolv.conf "$root" /etc/resolv.conf ||
      fail "could not copy /etc/resolv.conf into the root"
  fi

  mount_sys_and_dev "$root" || fail "could not mount /sys and /dev in the root"

  # The work tree as a clone would have it: tracked and new files, nothing ignored (no build/).
  root_dir "$root" /src/tarvick || fail "could not make /src/tarvick in the root"
  git -C "$here" ls-files -z --cached --others --exclude-standard |
    (cd "$here" && tar --null -T - -cf -) | tar -C "$root/src/tarvick" -xf -

  # The command in PID, IPC and mount namespaces of its own, in the background so that an
  # interrupt reaches this script at once (whose cleanup ends the namespace). Its unshare dies
  # with this script (a kill -9 included) and takes the namespace along; signals a background
  # job would ignore are the command's to handle again. It runs in a session of its own, without
  # the caller's terminal as its controlling one: it cannot push keystrokes into the caller's
  # shell (TIOCSTI), and the terminal's ^C reaches this script, which ends it. setsid would
  # fork only in a process group's leader, which a background job of a script without job
  # control never is: unshare keeps this job's PID (the one waited for and ended) and its death
  # signal.
  local command
  printf -v command ' %q' "$@"
  exec 3<&0
  env --default-signal=INT,QUIT setsid setpriv --pdeathsig KILL \
    unshare --pid --ipc --mount --propagation private --fork --kill-child \
    bash -c "kept_capabilities=$kept_capabilities; $(declare -f enter_root); enter_root \"\$@\"" \
    enter_root "$root" "$command" <&3 3<&- &
  namespace_pid=$!
  exec 3<&-
  local status=0
  wait "$namespace_pid" || status=$?
  namespace_pid=""
  return "$status"
}

# Runs on every exit of main, inside the private namespace only: unmounts whatever is still
# mounted in the run's folder (the root, or debootstrap's when it was interrupted), deepest
# first, then deletes the folder unless something is still mounted there (never delete through
# a mount).
cleanup() {
  local status=$? point
  trap - INT TERM
  [ -z "${namespace_pid:-}" ] || end_namespace "$namespace_pid"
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
