#!/usr/bin/env bash
# Runs a command on a copy of this work tree inside a fresh Debian root, as a new machine would:
#   tools/ci/fresh_root.sh bash tools/setup.sh test
# The root is a bare `debootstrap --variant=minbase` of the host's Debian release from the host's
# own apt source. The bare root is kept as a tarball in a cache folder outside the work tree
# (TARVICK_ROOT_CACHE, default /var/cache/tarvick) so that later runs skip the download; nothing
# the project installs ever goes into that tarball. Each run works in a folder of its own in the
# cache too. Needs root and debootstrap (installed when missing). The cache folder must be
# root's own and writable by root only: whoever can write there chooses what later roots run.
#
# The whole run happens in a mount namespace of its own whose mounts are all private: /proc,
# /sys and /dev of the root are mounted there only, nothing mounted or unmounted on either side
# reaches the other, and every mount vanishes with the last process of the run, also after an
# interrupt or a kill. The cleanup that unmounts them explicitly is a second line of defence
# that only ever runs inside that namespace. Runs at once share the tarball cache under a lock.
#
# The command runs as root of a user namespace of its own: its ids 0-65535 are the machine's
# unprivileged ids from root's subordinate range (/etc/subuid and /etc/subgid, as Debian's
# rootless chroot builders take theirs; 1879048192-1879113727 when root has none), and the root's
# files belong to those ids. To the machine it is that unprivileged user: it has no capability
# outside its namespaces, cannot bind privileged ports, and the machine's files it can see (/sys,
# /proc) are root's, not its own. It runs in PID, IPC and mount namespaces of its own too, ended
# with every process in them when the run ends, however it ends; /sys is read-only; /dev is a
# small tmpfs of its own (null, zero, full, random, urandom, tty, a new devpts instance for
# terminals, a tmpfs for shared memory, and the usual links into /proc/self/fd); it has a session
# of its own, /dev/null as input, no descriptor above 2, and its output goes through a pipe when
# it would be a terminal, so it holds nothing of the caller's terminal; the root is the whole
# tree of its mount namespace (pivot_root), so no host folder lies above it; the capabilities
# that mount, make device nodes, chroot or reach hardware are dropped. Files copied into the root
# replace what is there and never follow a link found inside it. The network is the host's (apt
# downloads through it): the command reaches the host's services on localhost and its abstract
# Unix sockets, as any local program of an unprivileged user would.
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

# The host's Debian entries for one release, as "URI<tab>SUITE<tab>COMPONENTS<tab>KEYRING" lines
# (apt_deb_entries): the enabled entries of type deb for the suite itself, its -updates and its
# -security, with Debian's components only (main, contrib, non-free, non-free-firmware) and the
# key file of the suite's own first entry. Another source (a third party's, or the suite's name
# with components of its own) is left out: its key is not the root's.
#   debian_entries APT_DIR SUITE
debian_entries() {
  apt_deb_entries "$1" | SUITE=$2 awk -F '\t' '
    function debian(components,    n, c, i) {
      n = split(components, c, " ")
      for (i = 1; i <= n; i++) {
        if (c[i] !~ /^(main|contrib|non-free|non-free-firmware)$/) {
          return 0
        }
      }
      return 1
    }
    ($2 == ENVIRON["SUITE"] || $2 == ENVIRON["SUITE"] "-updates" ||
     $2 == ENVIRON["SUITE"] "-security") && debian($3) {
      if (!found && $2 == ENVIRON["SUITE"]) {
        found = 1
        keyring = $4
      }
      line[++n] = $0
      key[n] = $4
    }
    END {
      for (i = 1; i <= n; i++) {
        if (found && key[i] == keyring) {
          print line[i]
        }
      }
      exit found ? 0 : 1
    }'
}

# The host's apt source for one Debian release, as "URI<tab>KEYRING": the first of its Debian
# entries for exactly that suite (debian_entries), in the order apt reads its sources. KEYRING is
# the key file the entry names, or empty (no Signed-By, or a key written inline). Fails when no
# entry fits.
#   apt_source APT_DIR SUITE
apt_source() {
  debian_entries "$1" "$2" | SUITE=$2 awk -F '\t' '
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
    [ -d "$path" ] || { mkdir -m 755 "$path" && own_in_root "$path"; } || return 1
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
  cp -L -T --preserve=mode,timestamps "$source" "$root$dest" && own_in_root "$root$dest"
}

# Gives PATH (a link itself, never what it leads to) to the root's root, when the root's ids are
# mapped (root_ids, "UID:GID" on the machine; empty leaves it root's).
#   own_in_root PATH
own_in_root() {
  [ -z "${root_ids:-}" ] || chown -h "$root_ids" "$1"
}

# Writes what comes in to DEST (absolute, as the root sees it) in ROOT, as copy_into_root copies.
#   write_into_root ROOT DEST
write_into_root() {
  local root=$1 dest=$2
  root_dir "$root" "$(dirname "$dest")" || return 1
  if [ -d "$root$dest" ] && [ ! -L "$root$dest" ]; then
    echo "fresh_root.sh: refused: $dest in the root is a folder" >&2
    return 1
  fi
  rm -f "$root$dest" && (set -o noclobber && cat >"$root$dest") && chmod 644 "$root$dest" &&
    own_in_root "$root$dest"
}

# Gives a new root the host's Debian entries for SUITE (debian_entries) as its only sources,
# with their key file, and the host's apt settings (apt.conf.d/). Other sources of the host are
# left out, and so is whatever debootstrap wrote. Copies go through copy_into_root.
#   copy_apt_config HOST_APT_DIR ROOT SUITE
copy_apt_config() {
  local apt=$1 root=$2 suite=$3 entries file uri entry_suite components keyring
  entries=$(debian_entries "$apt" "$suite") || return 1
  root_dir "$root" /etc/apt/sources.list.d && root_dir "$root" /etc/apt/apt.conf.d || return 1
  find "$root/etc/apt/sources.list.d" -mindepth 1 -maxdepth 1 -delete || return 1
  while IFS=$'\t' read -r uri entry_suite components keyring; do
    printf 'deb %s%s %s %s\n' "${keyring:+[signed-by=$keyring] }" "$uri" "$entry_suite" \
      "${components:-main}"
  done <<<"$entries" | write_into_root "$root" /etc/apt/sources.list || return 1
  keyring=$(head -1 <<<"$entries" | cut -f4)
  if [ -n "$keyring" ]; then
    copy_into_root "$keyring" "$root" "$keyring" || return 1
  fi
  [ -d "$apt/apt.conf.d" ] || return 0
  while IFS= read -r -d '' file; do
    copy_into_root "$file" "$root" "/etc/apt/apt.conf.d/$(basename "$file")" || return 1
  done < <(find "$apt/apt.conf.d" -mindepth 1 -maxdepth 1 -xtype f -print0)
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
  local root=$1 name major minor tty=5
  [ -z "${root_ids:-}" ] || tty=$((${root_ids#*:} + 5))  # the root's group tty
  root_dir "$root" /sys && root_dir "$root" /dev && root_dir "$root" /proc || return 1
  mount --bind /sys "$root/sys" || return 1
  mount -o remount,bind,ro,nosuid,nodev,noexec "$root/sys" || return 1
  mount -t tmpfs -o mode=755,size=1m,nosuid,noexec tmpfs "$root/dev" || return 1
  while read -r name major minor; do
    mknod -m 666 "$root/dev/$name" c "$major" "$minor" || return 1
  done <<<"$dev_nodes"
  mkdir -m 755 "$root/dev/pts" && mkdir -m 1777 "$root/dev/shm" || return 1
  mount -t devpts -o "newinstance,ptmxmode=0666,mode=0620,gid=$tty,nosuid,noexec" devpts \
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
# with the kept capabilities only, none inheritable, no descriptor above 2 and a clean
# environment. From the pivot on the programs are the root's own (umount, setpriv, env, bash).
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
  # No descriptor above 2 goes on (one open on a host folder would lead out of the root). No
  # redirection around the loop: bash would keep the saved one above 2 and close it too.
  local fd
  for fd in /proc/self/fd/*; do
    fd=${fd##*/}
    [ "$fd" -le 2 ] || exec {fd}<&-
  done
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
# an exclusive lock on the cache folder itself (no file is opened by name there); the others wait
# for it, saying so, up to TARVICK_ROOT_LOCK_WAIT seconds (default 1800), and then find it. The
# lock stays taken while any process of the run that makes it lives (debootstrap's too, if the
# run was killed), and only its holder deletes what killed runs left in the cache: bare roots
# (bare.*) and parts of tarballs (*.part.*). The bare root is made in the cache folder, and the
# tarball written under a name of this run's own and renamed into place only when tar succeeded
# and it holds the whole root (bare_tarball_whole), so a reader never sees a part of one.
#   ensure_bare_tarball TARBALL SUITE MIRROR KEYRING
ensure_bare_tarball() {
  local tarball=$1 suite=$2 mirror=$3 keyring=$4 folder part bare count status
  [ -f "$tarball" ] && return 0
  folder=$(dirname "$tarball")
  mkdir -p "$folder"
  # Every step is checked by hand: a caller's `||` switches errexit off in here.
  (
    exec 9<"$folder" || exit 1
    if ! flock -n 9; then
      echo "Waiting for another run that makes a bare root in $folder (at most ${TARVICK_ROOT_LOCK_WAIT:-1800} s)"
      flock -w "${TARVICK_ROOT_LOCK_WAIT:-1800}" 9 || {
        echo "fresh_root.sh: gave up waiting for the lock on $folder; a run that makes a bare root there is still going" >&2
        exit 1
      }
    fi
    [ -f "$tarball" ] && exit 0
    for bare in "$folder"/bare.* "$tarball".part.*; do
      [ -e "$bare" ] || [ -L "$bare" ] || continue
      ! mounts_below "$bare" && rm -rf --one-file-system -- "$bare" || exit 1
    done
    echo "Making a bare $suite root from $mirror (kept in $tarball)"
    bare=$(mktemp -d "$folder/bare.XXXXXX") || exit 1
    part=$(mktemp "$tarball.part.XXXXXX") || exit 1
    status=0
    bootstrap "$suite" "$bare/root" "$mirror" "$keyring" "$bare/debootstrap.log" &&
      count=$(find "$bare/root" -xdev | wc -l) &&
      tar --one-file-system -C "$bare/root" -cf "$part" . && bare_tarball_whole "$part" "$count" &&
      chmod 644 "$part" && mv "$part" "$tarball" || status=1
    rm -rf --one-file-system "$bare" "$part"
    exit "$status"
  )
}

# Whether TARBALL holds a whole bare root of COUNT entries: every one of them, a dpkg status and
# apt-get, and no debootstrap/ folder (debootstrap deletes it when it has finished).
#   bare_tarball_whole TARBALL COUNT
bare_tarball_whole() {
  local listing
  listing=$(tar -tf "$1") || return 1
  if [ "$(wc -l <<<"$listing")" -ne "$2" ] || ! grep -qx './var/lib/dpkg/status' <<<"$listing" ||
    ! grep -qx './usr/bin/apt-get' <<<"$listing" || grep -q '^\./debootstrap/' <<<"$listing"; then
    echo "fresh_root.sh: refused: the new bare root is not whole ($(wc -l <<<"$listing") of $2 entries); nothing cached" >&2
    return 1
  fi
}

# The first machine ids of a user namespace's 65536: root's subordinate range in FILE
# (/etc/subuid or /etc/subgid) when it has one of at least 65536 ids, else 1879048192.
#   subordinate_ids FILE
subordinate_ids() {
  awk -F : '($1 == "root" || $1 == "0") && $3 >= 65536 { print $2; found = 1; exit }
    END { if (!found) print 1879048192 }' "$1" 2>/dev/null || echo 1879048192
}

# Maps the ids 0-65535 of the user namespace that process PID is making (unshare --user) to the
# machine's from UID and GID (root_ids, "UID:GID"): waits for the namespace, then writes its maps.
# The process waits for them with wait_for_map.
#   map_user_namespace PID
map_user_namespace() {
  local pid=$1 mine theirs i
  mine=$(readlink /proc/self/ns/user)
  for ((i = 0; i < 1000; i++)); do
    theirs=$(readlink "/proc/$pid/ns/user" 2>/dev/null) || return 1
    if [ "$theirs" != "$mine" ]; then
      echo "0 ${root_ids#*:} 65536" >"/proc/$pid/gid_map" &&
        echo "0 ${root_ids%:*} 65536" >"/proc/$pid/uid_map"
      return
    fi
    sleep 0.01
  done
  return 1
}
# Waits in a new user namespace for its maps, then runs the rest as its root (the machine's
# first mapped ids), with no supplementary groups, the parent's death still ending it, and a new
# session keyring of its own (keyctl JOIN_SESSION_KEYRING): the caller's would stay in its hands.
case $(uname -m) in
  x86_64) keyctl=250 ;;
  aarch64 | riscv64) keyctl=219 ;;
  i?86) keyctl=288 ;;
  arm*) keyctl=311 ;;
  ppc* | s390*) keyctl=280 ;;
  *) keyctl="" ;;
esac
# shellcheck disable=SC2016
wait_for_map='until read -r _ </proc/self/uid_map; do sleep 0.01; done
exec setpriv --reuid=0 --regid=0 --clear-groups --pdeathsig KILL \
  perl -e "syscall('"$keyctl"', 1, 0) > 0 or die qq(fresh_root.sh: no new session keyring: \$!\\n); exec { \$ARGV[0] } @ARGV"'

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
  root_ids="$(subordinate_ids /etc/subuid):$(subordinate_ids /etc/subgid)"
  # The run's folder, in the cache (never in a folder others can write): root's, and only the
  # root's group (the namespace's) may pass through it to the root.
  remove_stale_runs "$cache"
  work=$(mktemp -d "$cache/tarvick-root.XXXXXX")
  run_owner $$ >"$work/owner"
  root="$work/root"
  trap cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  chown "0:${root_ids#*:}" "$work" && chmod 710 "$work"
  setpriv --reuid="${root_ids%:*}" --regid="${root_ids#*:}" --clear-groups test -x "$work" ||
    fail "the namespace's root (uid ${root_ids%:*}) cannot reach $work: every folder above the cache must let others pass (o+x)"

  ensure_bare_tarball "$bare" "$suite" "$mirror" "$keyring" || fail "no bare root"
  # Unpacked by the namespace's root, so that its files belong to the mapped ids; device nodes
  # it cannot make, and /dev is mounted over anyway.
  mkdir -m 755 "$root" && own_in_root "$root"
  setpriv --pdeathsig KILL unshare --user --keep-caps bash -c "$wait_for_map"' "$@"' unpack \
    tar -C "$root" --exclude='./dev/*' -xf - <"$bare" &
  local unpack=$!
  map_user_namespace "$unpack" || { kill -KILL "$unpack"; fail "could not map the ids of a user namespace"; }
  wait "$unpack" || fail "could not unpack $bare into the root"

  # The new machine's apt sources are the host's Debian entries, its name servers the host's.
  copy_apt_config /etc/apt "$root" "$suite" || fail "could not write apt's settings into the root"
  if [ -e /etc/resolv.conf ]; then
    copy_into_root /etc/resolv.conf "$root" /etc/resolv.conf ||
      fail "could not copy /etc/resolv.conf into the root"
  fi

  mount_sys_and_dev "$root" || fail "could not mount /sys and /dev in the root"

  # The work tree as a clone would have it: tracked and new files, nothing ignored (no build/),
  # the namespace root's.
  root_dir "$root" /src/tarvick || fail "could not make /src/tarvick in the root"
  git -C "$here" ls-files -z --cached --others --exclude-standard |
    (cd "$here" && tar --null -T - --owner="${root_ids%:*}" --group="${root_ids#*:}" \
      --numeric-owner -cf -) | tar -C "$root/src/tarvick" -xf -

  # The command in user, PID, IPC and mount namespaces of its own, in the background so that an
  # interrupt reaches this script at once (whose cleanup ends the namespace). Its unshare dies
  # with this script (a kill -9 included) and takes the namespace along; signals a background
  # job would ignore are the command's to handle again. It runs in a session of its own, without
  # the caller's terminal as its controlling one, reads /dev/null, and writes to the terminal
  # only through a pipe: it can neither push keystrokes into the caller's shell (TIOCSTI) nor
  # change the terminal's settings, and the terminal's ^C reaches this script, which ends it.
  # setsid would fork only in a process group's leader, which a background job of a script
  # without job control never is: unshare keeps this job's PID (the one waited for and ended)
  # and its death signal.
  [ ! -t 1 ] || exec > >(cat)
  [ ! -t 2 ] || exec 2> >(cat >&2)
  local command
  printf -v command ' %q' "$@"
  # shellcheck disable=SC2016
  env --default-signal=INT,QUIT setsid setpriv --pdeathsig KILL \
    unshare --user --keep-caps --pid --ipc --mount --propagation private --fork --kill-child \
    bash -c "$wait_for_map"' bash -c "$1" enter_root "${@:2}"' namespace \
    "kept_capabilities=$kept_capabilities; $(declare -f enter_root); enter_root \"\$@\"" \
    "$root" "$command" </dev/null &
  namespace_pid=$!
  map_user_namespace "$namespace_pid" || fail "could not map the ids of the command's user namespace"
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
