#!/usr/bin/env bash
# tools/ci/fresh_root.sh: the parts that decide what it does (which apt source the root is made
# from, which of the host's apt sources the root gets, what counts as mounted in the root, that
# copies into the root never follow a link planted there, which cache folders are refused, one
# bare tarball made by runs at once in the cache, only a whole one kept, what killed runs left
# there deleted, a lock held too long given up with a message, which work folders of killed runs
# are deleted), then, as root where mount namespaces can be made, real runs stopped during the
# mount step (interrupted, killed, or a mount that fails) on a simulated host whose /dev and /sys
# propagate mounts, as systemd sets a host up: the host's mount table is the same after every one
# of them, and the run's folder is gone. Then runs that reach the command, in a small root of the
# host's programs, whole, interrupted and killed: a process the command left behind (in a session
# of its own) is gone when the run ends, /dev holds only its listed entries, /sys and /proc/sys
# cannot be written, mounting, device nodes and chroot are refused, the escape from a chroot does
# not reach the host (neither from inside nor, with every capability, from outside), a descriptor
# open on a host folder does not reach the command, whose input is /dev/null, it is root of a
# user namespace mapped to unprivileged ids (owning the root's files, refused port 80 and
# /proc/irq) with a session keyring of its own, and the host's mount table (mountinfo and
# findmnt) is the same; started from a terminal, the command has none of it. Rows this machine
# cannot run (no root, no mount namespaces, as inside a chroot) are skipped with a line saying
# so; nothing is left behind. The program path ($1) is not used.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
script=$here/tools/ci/fresh_root.sh
# shellcheck source=../tools/ci/fresh_root.sh
source "$script"
tmp=$(mktemp -d)
chmod 711 "$tmp" # the runs' namespace roots pass through it to their caches
host_table_before=$(cat /proc/self/mountinfo)
host_findmnt_before=$(findmnt -rn)
finish() {
  if mounts_below "$(realpath "$tmp")"; then
    echo "FAIL: something is still mounted in $tmp; left in place"
    exit 1
  fi
  rm -rf --one-file-system "$tmp"
}
trap finish EXIT
failures=0
bad() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
t=$'\t'

# ---------------------------------------------------------------------------------------------
# The apt source: apt_source_case NAME SUITE EXPECTED [FILE CONTENT]... in a made-up /etc/apt.
cases=0
apt_source_case() {
  local name=$1 suite=$2 expected=$3 got
  shift 3
  cases=$((cases + 1))
  local apt=$tmp/apt$cases
  mkdir -p "$apt/sources.list.d"
  while [ $# -gt 0 ]; do
    printf '%s\n' "$2" >"$apt/$1"
    shift 2
  done
  got=$(apt_source "$apt" "$suite") || got="(none)"
  [ "$got" = "$expected" ] || bad "apt source, $name: '$got', expected '$expected'"
}
main_stanza="Types: deb
URIs: http://main/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
apt_source_case "another suite's file comes first by name" bookworm \
  "http://main/debian$t/usr/share/keyrings/debian-archive-keyring.gpg" \
  sources.list.d/a-security.sources "Types: deb
URIs: http://security/debian-security
Suites: bookworm-security
Components: main" \
  sources.list.d/debian.sources "$main_stanza"
apt_source_case "a stanza of source packages only is passed over" bookworm "http://b$t" \
  sources.list.d/a.sources "Types: deb-src
URIs: http://a
Suites: bookworm" \
  sources.list.d/b.sources "Types: deb deb-src
URIs: http://b
Suites: bookworm"
apt_source_case "a disabled stanza is passed over" bookworm "http://on$t" \
  sources.list.d/debian.sources "Enabled: no
Types: deb
URIs: http://off
Suites: bookworm

Types: deb
URIs: http://on
Suites: bookworm"
apt_source_case "the second stanza of a file, with a comment inside the first" bookworm-security \
  "http://security$t/k.gpg" \
  sources.list.d/debian.sources "Types: deb
# http://snapshot/archive
URIs: http://main
Suites: bookworm

Types: deb
URIs: http://security
Suites: bookworm-security
Signed-By: /k.gpg"
apt_source_case "a key written inline names no key file" bookworm "http://inline$t" \
  sources.list.d/debian.sources "Types: deb
URIs: http://inline
Suites: bookworm
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL
 -----END PGP PUBLIC KEY BLOCK-----"
apt_source_case "field names in any case" bookworm "http://lower$t" \
  sources.list.d/debian.sources "types: deb
uris: http://lower
suites: bookworm"
apt_source_case "a one-line sources.list with options" bookworm \
  "http://one/debian$t/usr/share/keyrings/x.gpg" \
  sources.list "deb [ arch=amd64 signed-by=/usr/share/keyrings/x.gpg ] http://one/debian bookworm main"
apt_source_case "one-line: comments, source packages and other suites are passed over" bookworm \
  "http://one$t" \
  sources.list "# deb http://commented bookworm main
deb-src http://src bookworm main
deb http://updates bookworm-updates main
deb http://one bookworm main contrib"
apt_source_case "sources.list comes before sources.list.d" bookworm "http://first$t" \
  sources.list "deb http://first bookworm main" \
  sources.list.d/debian.sources "$main_stanza"
apt_source_case "a .list in sources.list.d; other endings are not apt's" bookworm "http://listed$t" \
  sources.list.d/a.list.disabled "deb http://disabled bookworm main" \
  sources.list.d/b.list "deb http://listed bookworm main"
apt_source_case "no entry of type deb for the suite" bookworm "(none)" \
  sources.list "deb-src http://src bookworm main
deb http://other trixie main"

# ---------------------------------------------------------------------------------------------
# What is mounted below a folder, from a made-up mount table: mount_case NAME DIR EXPECTED
# MOUNT_POINT... (mount points as the kernel writes them, \040 for a space).
mount_case() {
  local name=$1 dir=$2 expected=$3 point got
  shift 3
  cases=$((cases + 1))
  local table=$tmp/mountinfo$cases
  echo "21 1 0:20 / / rw,relatime shared:1 - ext4 /dev/vda rw" >"$table"
  for point in "$@"; do
    echo "3$cases 21 0:21 / $point rw,relatime - tmpfs none rw" >>"$table"
  done
  got=$(mount_points_below "$dir" "$table" | tr '\n' '|')
  [ "$got" = "$expected" ] || bad "mounts, $name: '$got', expected '$expected'"
}
mount_case "nothing there" /var/tmp/r "" /proc /var/tmp/other
mount_case "the folder itself" /var/tmp/r "/var/tmp/r|" /var/tmp/r
mount_case "below it, nested" /var/tmp/r "/var/tmp/r/sys|/var/tmp/r/sys/fs/cgroup|" \
  /var/tmp/r/sys /var/tmp/r/sys/fs/cgroup
mount_case "a neighbour whose name starts the same" /var/tmp/r "" /var/tmp/r2 /var/tmp/r-old/proc
mount_case "the folder's name is text, not a pattern" '/var/tmp/a.b+[1]' '/var/tmp/a.b+[1]/dev|' \
  '/var/tmp/aXb+1/dev' '/var/tmp/a.b+[1]/dev'
mount_case "spaces and backslashes as the kernel escapes them" "/var/tmp/a b\\c" \
  "/var/tmp/a b\\c/proc|" '/var/tmp/a\040b\134c/proc' '/var/tmp/a\040b/proc'
# A table far larger than a pipe's buffer with the match on its first line: the reader reads
# it all, so the answer does not depend on when it stops (with pipefail, a grep -q that stopped
# early made the pipe fail exactly when a mount was there).
big=$tmp/mountinfo-big
{
  echo "30 21 0:21 / /var/tmp/r/proc rw - proc proc rw"
  for i in $(seq 1 30000); do
    echo "$((100 + i)) 21 0:21 / /srv/mount-$i rw - tmpfs none rw"
  done
} >"$big"
if ! mounts_below /var/tmp/r "$big"; then
  bad "mounts, a large table with the match first: not found"
fi
if mounts_below /var/tmp/q "$big"; then
  bad "mounts, a large table without a match: found"
fi

# Private mounts only: no shared or slave mount among the optional fields.
private_case() {
  local name=$1 expected=$2 line=$3 got=yes
  cases=$((cases + 1))
  printf '%s\n' "$line" >"$tmp/private$cases"
  all_private "$tmp/private$cases" || got=no
  [ "$got" = "$expected" ] || bad "private, $name: $got, expected $expected"
}
private_case "no tags" yes "21 1 0:20 / / rw,relatime - ext4 /dev/vda rw"
private_case "shared" no "21 1 0:20 / / rw,relatime shared:1 - ext4 /dev/vda rw"
private_case "a slave" no "21 1 0:20 / / rw,relatime master:4 - ext4 /dev/vda rw"
private_case "tags after the separator do not count" yes "21 1 0:20 / / rw - ext4 shared:1 rw"

# ---------------------------------------------------------------------------------------------
# The root's apt settings: only the host's Debian entries of the suite, with their key, in
# place of whatever debootstrap wrote; a third party's source on the host (its own suite, or
# the suite's name with components of its own) stays out; apt.conf.d/ is copied.
keys=$tmp/keys
mkdir -p "$keys"
echo debian >"$keys/debian.gpg"
echo other >"$keys/other.gpg"
#   copy_case NAME EXPECTED_SOURCES_LIST [FILE CONTENT]...
copy_case() {
  local name=$1 expected=$2
  shift 2
  cases=$((cases + 1))
  local host=$tmp/host$cases root=$tmp/root$cases
  mkdir -p "$host/sources.list.d" "$host/apt.conf.d" "$root/etc/apt/sources.list.d" \
    "$root/etc/apt/apt.conf.d"
  echo "deb http://debootstrap bookworm main" >"$root/etc/apt/sources.list"
  echo "deb http://left bookworm main" >"$root/etc/apt/sources.list.d/left.list"
  echo 'Acquire::Retries "3";' >"$host/apt.conf.d/80retries"
  while [ $# -gt 0 ]; do
    printf '%s\n' "$2" >"$host/$1"
    shift 2
  done
  copy_apt_config "$host" "$root" bookworm
  local got
  got=$(cat "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/* 2>/dev/null) || true
  [ "$got" = "$expected" ] || bad "apt settings, $name: sources '$got'"
  cmp -s "$keys/debian.gpg" "$root$keys/debian.gpg" || bad "apt settings, $name: key not copied"
  [ ! -e "$root$keys/other.gpg" ] || bad "apt settings, $name: another source's key copied"
  cmp -s "$host/apt.conf.d/80retries" "$root/etc/apt/apt.conf.d/80retries" ||
    bad "apt settings, $name: apt.conf.d not copied"
}
copy_case "deb822, with a third party's sources beside" \
  "deb [signed-by=$keys/debian.gpg] http://deb/debian bookworm main
deb [signed-by=$keys/debian.gpg] http://deb/debian bookworm-updates main
deb [signed-by=$keys/debian.gpg] http://deb/security bookworm-security main" \
  sources.list.d/debian.sources "Types: deb
URIs: http://deb/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keys/debian.gpg

Types: deb
URIs: http://deb/security
Suites: bookworm-security
Components: main
Signed-By: $keys/debian.gpg" \
  sources.list.d/nodesource.sources "Types: deb
URIs: https://nodesource/node_20.x
Suites: nodistro
Components: main
Signed-By: $keys/other.gpg" \
  sources.list.d/cloud.list "deb https://cloud/apt cloud-sdk-bookworm main"
apt_host=$tmp/host$cases
copy_case "one-line, a third party naming the suite first" \
  "deb [signed-by=$keys/debian.gpg] http://deb/debian bookworm main contrib" \
  sources.list "deb [signed-by=$keys/other.gpg] https://docker/debian bookworm stable
deb [signed-by=$keys/debian.gpg] http://deb/debian bookworm main contrib
deb [signed-by=$keys/other.gpg] https://other/debian bookworm main"

# Links planted in the root (SETUP runs in it; $outside is a folder beside it): a copy replaces
# what is at its place and never writes through it; a link or a file among the folders above
# refuses the copy with a message. Outside the root nothing changes either way.
#   link_case NAME replaced|refused DEST SETUP
link_case() {
  local name=$1 expected=$2 dest=$3 setup=$4 got=replaced
  cases=$((cases + 1))
  local root=$tmp/link-root$cases outside=$tmp/outside$cases
  mkdir -p "$root/etc" "$outside"
  echo outside >"$outside/file"
  echo host >"$tmp/source$cases"
  (cd "$root" && eval "$setup")
  copy_into_root "$tmp/source$cases" "$root" "$dest" 2>"$tmp/message$cases" || got=refused
  [ "$got" = "$expected" ] || bad "links, $name: $got, expected $expected"
  [ "$(cat "$outside/file")" = outside ] && [ "$(ls "$outside")" = file ] ||
    bad "links, $name: the copy changed the folder outside the root"
  if [ "$got" = replaced ]; then
    [ ! -L "$root$dest" ] && [ "$(cat "$root$dest")" = host ] ||
      bad "links, $name: $dest is not the copied file"
  else
    grep -q "refused" "$tmp/message$cases" || bad "links, $name: no message"
  fi
}
link_case "a link to a file outside" replaced /etc/resolv.conf 'ln -s "$outside/file" etc/resolv.conf'
link_case "a link to a missing file outside" replaced /etc/resolv.conf \
  'ln -s "$outside/new" etc/resolv.conf'
link_case "a relative link climbing out" replaced /etc/resolv.conf \
  'ln -s "../../outside$cases/file" etc/resolv.conf'
link_case "a file with a second name outside" replaced /etc/resolv.conf \
  'ln "$outside/file" etc/resolv.conf'
link_case "apt's folder a link to a folder outside" refused /etc/apt/sources.list.d/debian.sources \
  'ln -s "$outside" etc/apt'
link_case "the keyrings' folder a link outside" refused \
  /usr/share/keyrings/debian-archive-keyring.gpg 'mkdir -p usr/share && ln -s "$outside" usr/share/keyrings'
link_case "a folder where the file goes" refused /etc/resolv.conf 'mkdir etc/resolv.conf'
link_case "a file where a folder goes" refused /etc/apt/apt.conf.d/80retries 'echo x >etc/apt'
link_case "a path that climbs out" refused /etc/../../outside/file 'true'
# All of apt's settings, with apt.conf.d/ a link out of the root: refused, nothing written.
cases=$((cases + 1))
mkdir -p "$tmp/link-root$cases/etc/apt" "$tmp/outside$cases"
ln -s "$tmp/outside$cases" "$tmp/link-root$cases/etc/apt/apt.conf.d"
if copy_apt_config "$apt_host" "$tmp/link-root$cases" bookworm 2>/dev/null; then
  bad "links, apt's settings through a planted apt.conf.d: copied"
fi
[ -z "$(ls "$tmp/outside$cases")" ] || bad "links, apt's settings: wrote outside the root"

# The cache: root's own and writable by root only, the folder and the tarball in it.
#   cache_case NAME accepted|refused OWNER MODE [TARBALL_OWNER TARBALL_MODE]
cache_case() {
  local name=$1 expected=$2 got=accepted
  cases=$((cases + 1))
  local dir=$tmp/cache-check$cases
  mkdir "$dir"
  chown "$3" "$dir" && chmod "$4" "$dir"
  local paths=("$dir")
  if [ $# -gt 4 ]; then
    touch "$dir/bare.tar"
    chown "$5" "$dir/bare.tar" && chmod "$6" "$dir/bare.tar"
    paths+=("$dir/bare.tar")
  fi
  check_cache "${paths[@]}" 2>"$tmp/message$cases" || got=refused
  [ "$got" = "$expected" ] || bad "cache, $name: $got, expected $expected"
  [ "$got" = accepted ] || grep -q "refused: ${paths[-1]} belongs to uid" "$tmp/message$cases" ||
    bad "cache, $name: the message does not name ${paths[-1]}: $(cat "$tmp/message$cases")"
}
if [ "$(id -u)" -eq 0 ]; then
  cache_case "root's, 755" accepted 0 755
  cache_case "root's, 700" accepted 0 700
  cache_case "root's, with root's tarball" accepted 0 755 0 644
  cache_case "writable by its group" refused 0 775
  cache_case "writable by all, sticky" refused 0 1777
  cache_case "another user's" refused 65534 755
  cache_case "a tarball others can write" refused 0 755 0 666
  cache_case "another user's tarball" refused 0 755 65534 644
  # The cache's path: no link at it or on the way, and every folder above it root's and
  # writable by root only or sticky. SETUP (run in $tmp) makes the folders; the message must
  # name OFFENDER.
  #   cache_path_case NAME accepted|refused PATH OFFENDER SETUP
  cache_path_case() {
    local name=$1 expected=$2 path=$3 offender=$4 setup=$5 got=accepted
    cases=$((cases + 1))
    (cd "$tmp" && eval "$setup")
    (cd "$tmp" && check_cache "$path") 2>"$tmp/message$cases" || got=refused
    [ "$got" = "$expected" ] || bad "cache, $name: $got, expected $expected"
    [ "$got" = accepted ] || grep -qF "refused: $offender " "$tmp/message$cases" ||
      bad "cache, $name: the message does not name $offender: $(cat "$tmp/message$cases")"
  }
  cache_path_case "a link to root's own folder" refused "$tmp/cache-link" "$tmp/cache-link" \
    'mkdir -m 755 cache-real && ln -s cache-real cache-link'
  cache_path_case "a link among the folders above" refused "$tmp/parent-link/cache" \
    "$tmp/parent-link/cache" 'mkdir -m 755 parent-real parent-real/cache && ln -s parent-real parent-link'
  cache_path_case "a tarball that is a link" refused "$tmp/cache-real/bare.tar" \
    "$tmp/cache-real/bare.tar" 'touch elsewhere.tar && ln -s ../elsewhere.tar cache-real/bare.tar'
  cache_path_case "a relative path" refused "cache-real" "cache-real" 'true'
  cache_path_case "another user's folder above" refused "$tmp/users/cache" "$tmp/users" \
    'mkdir -m 755 users users/cache && chown 65534 users'
  cache_path_case "a folder above its group can write" refused "$tmp/group/cache" "$tmp/group" \
    'mkdir -m 775 group && mkdir -m 755 group/cache'
  cache_path_case "a folder above all can write, not sticky" refused "$tmp/open/cache" "$tmp/open" \
    'mkdir -m 777 open && mkdir -m 755 open/cache'
  cache_path_case "a sticky folder above all can write, as /tmp" accepted "$tmp/sticky/cache" "" \
    'mkdir -m 1777 sticky && mkdir -m 755 sticky/cache'
else
  echo "SKIP: the cache's owners need root"
fi

# ---------------------------------------------------------------------------------------------
# The bare tarball: made once by two runs at once, under the lock, in the cache folder; a
# failed making, or a root that is not whole, leaves none; what killed runs left in the cache
# (a bare root, a part) is deleted by the next run that holds the lock, and a run that cannot
# get the lock gives up after the time given, saying so.
bootstrap() {
  echo "$BASHPID $2" >>"$tmp/bootstraps"
  sleep 1
  [ ! -e "$tmp/bootstrap-fails" ] || return 1
  mkdir -p "$2/etc" "$2/usr/bin" "$2/var/lib/dpkg"
  echo made >"$2/etc/made"
  touch "$2/usr/bin/apt-get"
  [ -e "$tmp/bootstrap-unfinished" ] || touch "$2/var/lib/dpkg/status"
}
cache=$tmp/cache
status1=0
status2=0
ensure_bare_tarball "$cache/bare.tar" bookworm http://m "" >"$tmp/first.log" &
first=$!
ensure_bare_tarball "$cache/bare.tar" bookworm http://m "" >"$tmp/second.log" &
second=$!
wait "$first" || status1=$?
wait "$second" || status2=$?
[ "$status1" -eq 0 ] && [ "$status2" -eq 0 ] || bad "cache: runs at once ended $status1, $status2"
[ "$(wc -l <"$tmp/bootstraps")" -eq 1 ] || bad "cache: bootstrapped $(wc -l <"$tmp/bootstraps") times"
[[ "$(cat "$tmp/bootstraps")" == *" $cache/bare."* ]] ||
  bad "cache: bootstrapped outside the cache: $(cat "$tmp/bootstraps")"
cat "$tmp/first.log" "$tmp/second.log" | grep -q '^Waiting for another run' ||
  bad "cache: no word while waiting"
tar -tf "$cache/bare.tar" | grep -qx './etc/made' || bad "cache: the tarball lacks the root"
# What a killed run left: a part and a bare root being made.
touch "$cache/other.tar.part.Left01"
mkdir -p "$cache/bare.Left02/root/etc"
cache_case_run() {
  local name=$1 expected=$2 message=$3 status=0
  ensure_bare_tarball "$cache/other.tar" bookworm http://m "" >"$tmp/other.log" 2>&1 || status=$?
  if [ "$expected" = made ]; then
    [ "$status" -eq 0 ] && [ -f "$cache/other.tar" ] || bad "cache, $name: not made: $(cat "$tmp/other.log")"
  else
    [ "$status" -ne 0 ] || bad "cache, $name: reported success"
    [ ! -e "$cache/other.tar" ] || bad "cache, $name: left a tarball"
  fi
  [ -z "$message" ] || grep -q "$message" "$tmp/other.log" ||
    bad "cache, $name: no message '$message': $(cat "$tmp/other.log")"
  rm -f "$cache/other.tar"
}
touch "$tmp/bootstrap-fails"
cache_case_run "a failed bootstrap" none ""
rm "$tmp/bootstrap-fails"
leftovers=$(find "$cache" -mindepth 1 -maxdepth 1 -name '*.part.*' -o -name 'bare.*')
[ -z "$leftovers" ] || bad "cache: leftovers of killed runs kept: $leftovers"
touch "$tmp/bootstrap-unfinished"
cache_case_run "a root that is not whole" none "refused: the new bare root is not whole"
rm "$tmp/bootstrap-unfinished"
# The lock held by what a killed run left going: the next run gives up in time.
flock -o "$cache" sleep 5 &
holder=$!
sleep 0.5
TARVICK_ROOT_LOCK_WAIT=1 cache_case_run "the lock held" none "gave up waiting for the lock"
kill "$holder" && wait "$holder" 2>/dev/null || true
cache_case_run "the lock free again" made ""

# The work folders that killed runs left: only those surely stale go (stale_case NAME
# removed|kept SETUP, SETUP run in a folder of runs, with $folder the work folder and $dead
# the PID of a process that has ended).
(exit 0) &
dead=$!
wait "$dead"
this_namespace=$(readlink /proc/self/ns/pid)
stale_case() {
  local name=$1 expected=$2 setup=$3 got=kept
  cases=$((cases + 1))
  local runs=$tmp/stale$cases folder=$tmp/stale$cases/tarvick-root.X1
  mkdir -m 1777 "$runs"
  mkdir -m 700 "$folder"
  echo "the root" >"$folder/file"
  echo "$dead 1 $this_namespace" >"$folder/owner"
  (cd "$runs" && eval "$3")
  remove_stale_runs "$runs"
  [ -e "$folder" ] || [ -L "$folder" ] || got=removed
  [ "$got" = "$expected" ] || bad "stale runs, $name: $got, expected $expected"
}
stale_case "its run has ended" removed 'true'
stale_case "its run is this one" kept 'run_owner $$ >"$folder/owner"'
stale_case "its PID given again to another process" removed \
  'echo "$$ 1 $this_namespace" >"$folder/owner"'
stale_case "its run of another PID namespace" kept 'echo "$dead 1 pid:[1]" >"$folder/owner"'
stale_case "no owner yet (a run that is starting)" kept 'rm "$folder/owner"'
stale_case "a link to a stale folder" kept \
  'mv "$folder" "$tmp/stale-target" && ln -s "$tmp/stale-target" "$folder"'
if [ "$(id -u)" -eq 0 ]; then
  stale_case "another user's folder" kept 'chown 65534 "$folder"'
  stale_case "in a folder others can write, not sticky" kept 'chmod 777 .'
fi
[ -e "$tmp/stale-target/file" ] ||
  bad "stale runs: the folder behind a link was deleted"
if [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
  cases=$((cases + 1))
  mkdir -m 1777 "$tmp/stale$cases"
  # A killed run's folder whose root (named root) still has its /proc mounted.
  run_folder=$tmp/stale$cases/tarvick-root.M1
  mkdir -p -m 700 "$run_folder/root" && mkdir -m 700 "$run_folder/root"/proc
  echo "$dead 1 $this_namespace" >"$run_folder/owner"
  unshare --mount --propagation private bash -c 'source "$1"
    mount -t tmpfs none "$2/root"/proc
    remove_stale_runs "$(dirname "$2")"' check "$script" "$run_folder"
  [ -d "$run_folder/root"/proc ] ||
    bad "stale runs, something mounted below: deleted"
fi
echo "decisions: $cases table rows checked, cache made once by two runs at once"

# ---------------------------------------------------------------------------------------------
# Real runs, as root, stopped during the mount step.
skip() {
  echo "SKIP: $*"
}
if [ "$(id -u)" -ne 0 ]; then
  skip "real runs need root"
elif ! unshare --mount --propagation private true 2>/dev/null; then
  skip "real runs need mount namespaces, which this machine does not allow (a chroot?)"
elif ! unshare --mount --propagation private \
  sh -c 'mount --make-rshared /dev && mount --make-rshared /sys' 2>/dev/null; then
  skip "real runs need a simulated host with shared /dev and /sys"
else
  . /etc/os-release
  suite=$VERSION_CODENAME
  arch=$(dpkg --print-architecture)
  # A bare root of empty folders stands in for debootstrap's: the runs stop before the chroot.
  fake=$tmp/fake-root
  mkdir -p "$fake"/{proc,sys,dev,etc/apt/sources.list.d,etc/apt/apt.conf.d}
  echo "deb http://debootstrap $suite main" >"$fake/etc/apt/sources.list"
  mkdir -p "$tmp/fake-cache"
  tar -C "$fake" -cf "$tmp/fake-cache/$suite-minbase-$arch.tar" .
  # A mount that counts its calls and, at call STOP_AT, mounts and then interrupts (INT), kills
  # (KILL) the script that called it, or fails (FAIL).
  mkdir -p "$tmp/bin"
  cat >"$tmp/bin/mount" <<EOF
#!/bin/sh
n=\$((\$(cat "\$OUT/calls" 2>/dev/null || echo 0) + 1))
echo "\$n" >"\$OUT/calls"
status=0
$(command -v mount) "\$@" || status=\$?
if [ "\$n" = "\$STOP_AT" ]; then
  case "\$STOP_WITH" in
    FAIL) status=1 ;;
    *) kill -s "\$STOP_WITH" "\$PPID" ;;
  esac
fi
touch "\$OUT/mount-done"
exit "\$status"
EOF
  chmod +x "$tmp/bin/mount"
  # One run on the simulated host: its mount table before and after, what the run left.
  cat >"$tmp/run.sh" <<'EOF'
mount --make-rshared /dev
mount --make-rshared /sys
cat /proc/self/mountinfo >"$OUT/before"
status=0
{ PATH="$BIN:$PATH" TARVICK_ROOT_CACHE="$RUNS" bash "$SCRIPT" true \
  >"$OUT/log" 2>&1; } 2>/dev/null || status=$?
echo "$status" >"$OUT/status"
# After a kill the mount outlives the script for a moment.
for i in $(seq 1 100); do
  [ -e "$OUT/mount-done" ] && break
  sleep 0.1
done
sleep 0.2
cat /proc/self/mountinfo >"$OUT/after"
EOF
  # The simulated host's hazard is real: without a namespace of its own, unmounting a
  # recursive bind of /dev takes the host's /dev/pts and /dev/shm with it.
  mkdir -p "$tmp/control/dev"
  control=$(unshare --mount --propagation private bash -c '
    mount --make-rshared /dev
    below=$(awk "\$5 ~ /^\\/dev\\// { n++ } END { print n + 0 }" /proc/self/mountinfo)
    mount --rbind /dev "$1/dev"
    umount -R "$1/dev"
    after=$(awk "\$5 ~ /^\\/dev\\// { n++ } END { print n + 0 }" /proc/self/mountinfo)
    echo "$below $after"' control "$tmp/control")
  if [ "${control% *}" -gt 0 ]; then
    [ "${control#* }" -lt "${control% *}" ] ||
      bad "the simulated host does not pass unmounts on (mounts below /dev: $control)"
    echo "control: unmounting a bind of the simulated host's /dev left ${control#* } of its ${control% *} mounts below /dev"
  fi

  real_case() {
    local name=$1 stop_at=$2 stop_with=$3 expected_status=$4
    cases=$((cases + 1))
    local out=$tmp/out$cases runs=$tmp/runs$cases
    mkdir -p "$out" "$runs"
    cp "$tmp/fake-cache"/*.tar "$runs/"
    OUT=$out STOP_AT=$stop_at STOP_WITH=$stop_with BIN=$tmp/bin \
      RUNS=$runs SCRIPT=$script unshare --mount --propagation private bash "$tmp/run.sh"
    local status
    status=$(cat "$out/status")
    [ "$status" = "$expected_status" ] ||
      bad "$name: status $status, expected $expected_status: $(cat "$out/log")"
    [ "$(cat "$out/calls" 2>/dev/null)" = "$stop_at" ] ||
      bad "$name: stopped at mount $(cat "$out/calls" 2>/dev/null), not $stop_at"
    diff "$out/before" "$out/after" >"$out/diff" ||
      bad "$name: the host's mount table changed:$(printf '\n%s' "$(cat "$out/diff")")"
    local left
    left=$(find "$runs" -mindepth 1 -maxdepth 1 -name 'tarvick-root.*')
    if [ "$stop_with" = KILL ]; then
      # Killed, it cannot clean up: its folder stays, with nothing mounted in it anywhere.
      [ -n "$left" ] || bad "$name: no folder left"
      rm -rf --one-file-system "$runs"
    else
      [ -z "$left" ] || bad "$name: left $left"
    fi
    echo "$name: status $status, the simulated host's $(wc -l <"$out/after") mounts unchanged"
  }
  real_case "interrupted after /sys is bound" 1 INT 130
  real_case "making /sys read-only fails" 2 FAIL 2
  real_case "interrupted after /dev's tmpfs is mounted" 3 INT 130
  real_case "killed after the new devpts is mounted" 4 KILL 137
  real_case "interrupted after /dev/shm is mounted" 5 INT 130

  # Runs that reach the command, in a small root of the host's own programs (with their
  # libraries). The command starts a process that leaves its session (setsid) and lives long,
  # and reports what it sees: /dev, writes under /sys and /proc/sys, a mount, a device node,
  # the processes it can see, a terminal, shared memory, chroot and the escape from a chroot
  # (chroot into a folder, climb with .., chroot there) towards a file only the host has.
  # From outside, with every capability, the same escape from the root of a process in it
  # must not reach that file either: no host folder lies above the root.
  host_only=$tmp/host-only-marker
  : >"$host_only"
  # shellcheck disable=SC2016
  escape='mkdir "/tmp/escape-$$"; chroot "/tmp/escape-$$" or die "chroot: $!\n";
chdir ".." for 1 .. 64; chroot "." or die "chroot: $!\n"; print -e $ARGV[0] ? "escaped\n" : "stayed\n"'
  mini=$tmp/mini-root
  mkdir -p "$mini"/{proc,sys,dev,tmp,etc/apt,usr/bin}
  chmod 1777 "$mini/tmp"
  ln -s usr/bin "$mini/bin"
  for program in bash env sleep setsid stat mount umount rmdir mknod setpriv chroot perl; do
    path=$(command -v "$program")
    cp -L "$path" "$mini/usr/bin/"
    for library in $(ldd "$path" | grep -o '/[^ ]*'); do
      mkdir -p "$mini$(dirname "$library")"
      cp -L "$library" "$mini$library"
    done
  done
  mkdir "$tmp/mini-cache"
  tar -C "$mini" -cf "$tmp/mini-cache/$suite-minbase-$arch.tar" .
  # shellcheck disable=SC2016
  probe='shopt -s nullglob
setsid bash -c "exec -a tarvick-stray-$1 sleep 600" </dev/null >/dev/null 2>&1 &
stray=$!
argv0=""
for ((i = 0; i < 100; i++)); do
  read -r -d "" argv0 <"/proc/$stray/cmdline" 2>/dev/null || true
  [ "$argv0" = "tarvick-stray-$1" ] && break
  sleep 0.05
done
echo "stray: $argv0"
for f in /dev/* /dev/pts/* /dev/shm/*; do stat -c "dev: %N %F %t:%T" "$f"; done
echo "sys: $( (: >/sys/tarvick-probe) 2>&1)"
read -r name </proc/sys/kernel/hostname
echo "proc/sys: $( (echo "$name" >/proc/sys/kernel/hostname) 2>&1)"
echo "mount: $(mount -t tmpfs none /tmp 2>&1)"
echo "mknod: $(mknod /tmp/disk b 8 0 2>&1)"
processes=(/proc/[0-9]*)
read -r first </proc/1/comm
echo "processes: ${#processes[@]}, the first: $first"
exec 3<>/dev/ptmx && echo "terminal: $(stat -c %n /dev/pts/0)"
echo kept >/dev/shm/probe && echo "shared memory: $(</dev/shm/probe)"
echo "chroot: $(chroot / true 2>&1)"
echo "escape: $(LC_ALL=C perl -e "$4" "$3" 2>&1)"
echo "descriptor 9: $(if [ -e /proc/self/fd/9 ]; then echo open; else echo closed; fi)"
echo "input: $(stat -L -c %t:%T /proc/self/fd/0)"
read -r inside outside count </proc/self/uid_map
echo "ids: $inside $outside $count, files of $(stat -c %u:%g /usr/bin/bash)"
echo "port 80: $(LC_ALL=C perl -e "socket(S, 2, 1, 0) or die; bind(S, pack(q(S n a4 x8), 2, 80, qq(\0\0\0\0))) or die qq(\$!\n); print qq(bound\n)" 2>&1)"
echo "proc/irq: $( (echo 1 >/proc/irq/default_smp_affinity) 2>&1)"
echo "session keyring: $(perl -e "print syscall($5, 0, -3, 0)")"
: >/tmp/ready
[ "$2" = none ] || sleep 600'
  expected_dev="dev: '/dev/fd' -> '/proc/self/fd' symbolic link 0:0
dev: '/dev/full' character special file 1:7
dev: '/dev/null' character special file 1:3
dev: '/dev/ptmx' -> 'pts/ptmx' symbolic link 0:0
dev: '/dev/pts' directory 0:0
dev: '/dev/random' character special file 1:8
dev: '/dev/shm' directory 0:0
dev: '/dev/stderr' -> '/proc/self/fd/2' symbolic link 0:0
dev: '/dev/stdin' -> '/proc/self/fd/0' symbolic link 0:0
dev: '/dev/stdout' -> '/proc/self/fd/1' symbolic link 0:0
dev: '/dev/tty' character special file 5:0
dev: '/dev/urandom' character special file 1:9
dev: '/dev/zero' character special file 1:5
dev: '/dev/pts/ptmx' character special file 5:2"
  cat >"$tmp/run-command.sh" <<'EOF'
mount --make-rshared /dev
mount --make-rshared /sys
cat /proc/self/mountinfo >"$OUT/before"
findmnt -rn >"$OUT/findmnt-before"
# In the background, as a terminal's interrupt would find it in the foreground: SIGINT not ignored.
# Descriptor 9 is open on a folder of the host.
exec 9<"$(dirname "$HOST_ONLY")"
# It runs in a session keyring of its own (keyctl JOIN_SESSION_KEYRING), noted in keyring.
# shellcheck disable=SC2016
TARVICK_ROOT_CACHE="$RUNS" perl -e 'my $id = syscall($ENV{KEYCTL}, 1, 0);
  $id > 0 or die "keyring: $!\n"; open(my $f, ">", "$ENV{OUT}/keyring") or die "keyring: $!\n";
  print $f "$id\n"; close $f; exec { $ARGV[0] } @ARGV' env --default-signal=INT bash "$SCRIPT" \
  bash -c "$PROBE" probe "$TAG" "$STOP_WITH" "$HOST_ONLY" "$ESCAPE" "$KEYCTL" >"$OUT/log" 2>&1 &
pid=$!
if [ "$STOP_WITH" != none ]; then
  # The probe's mark, in the run's root folder (named root) below its work folder.
  mark=root/tmp/ready
  for i in $(seq 1 600); do
    [ -z "$(find "$RUNS" -path "*/$mark" 2>/dev/null)" ] || break
    sleep 0.1
  done
  pgrep -f "^tarvick-stray-$TAG" >"$OUT/seen" || true
  stray=$(head -1 "$OUT/seen")
  LC_ALL=C nsenter -t "$stray" --mount --root perl -e "$ESCAPE" "$HOST_ONLY" >"$OUT/escape" 2>&1 || true
  kill -s "$STOP_WITH" "$pid"
fi
status=0
{ wait "$pid"; } 2>/dev/null || status=$?
echo "$status" >"$OUT/status"
pgrep -f "^tarvick-stray-$TAG" >"$OUT/strays-at-once" || true
# After a kill the namespace ends a moment later.
for i in $(seq 1 100); do
  pgrep -f "^tarvick-stray-$TAG" >/dev/null || break
  sleep 0.1
done
pgrep -f "^tarvick-stray-$TAG" >"$OUT/strays" || true
cat /proc/self/mountinfo >"$OUT/after"
findmnt -rn >"$OUT/findmnt-after"
EOF
  command_case() {
    local name=$1 stop_with=$2 expected_status=$3
    cases=$((cases + 1))
    local out=$tmp/out$cases runs=$tmp/runs$cases tag=$$-$cases
    mkdir -p "$out" "$runs"
    cp "$tmp/mini-cache"/*.tar "$runs/"
    OUT=$out RUNS=$runs SCRIPT=$script PROBE=$probe TAG=$tag \
      HOST_ONLY=$host_only ESCAPE=$escape STOP_WITH=$stop_with KEYCTL=$keyctl unshare --mount --propagation private bash "$tmp/run-command.sh"
    local status log
    status=$(cat "$out/status")
    log=$(cat "$out/log")
    [ "$status" = "$expected_status" ] || bad "$name: status $status, expected $expected_status: $log"
    [[ "$log" == *"stray: tarvick-stray-$tag"* ]] || bad "$name: the stray process did not start: $log"
    [ "$stop_with" = none ] || [ -s "$out/seen" ] || bad "$name: the stray process was not seen running"
    [ "$stop_with" = none ] || [ "$(cat "$out/escape")" = stayed ] ||
      bad "$name: from outside, with every capability, the escape from the root: $(cat "$out/escape")"
    if [ "$stop_with" = KILL ]; then
      [ ! -s "$out/strays" ] || bad "$name: a process of the root outlived the run: $(cat "$out/strays")"
    else
      [ ! -s "$out/strays-at-once" ] ||
        bad "$name: a process of the root outlived the run: $(cat "$out/strays-at-once")"
    fi
    diff "$out/before" "$out/after" >"$out/diff" && diff "$out/findmnt-before" "$out/findmnt-after" \
      >>"$out/diff" || bad "$name: the host's mount table changed:$(printf '\n%s' "$(cat "$out/diff")")"
    [ "$(grep '^dev: ' <<<"$log")" = "$expected_dev" ] ||
      bad "$name: /dev in the root holds $(grep '^dev: ' <<<"$log")"
    local line
    for line in "sys: .*Read-only file system" "proc/sys: .*Read-only file system" \
      "mount: .*permission denied" "mknod: .*Operation not permitted" \
      "processes: [2-5], the first: bash" "terminal: /dev/pts/0" "shared memory: kept" \
      "chroot: .*Operation not permitted" "escape: chroot: Operation not permitted" \
      "descriptor 9: closed" "input: 1:3" "ids: 0 $(subordinate_ids /etc/subuid) 65536, files of 0:0" \
      "port 80: Permission denied" "proc/irq: .*Permission denied" "session keyring: [1-9]"; do
      grep -q "^$line" <<<"$log" || bad "$name: no line '$line' in: $log"
    done
    ! grep -qx "session keyring: $(cat "$out/keyring")" <<<"$log" ||
      bad "$name: the command holds the caller's session keyring"
    local left
    left=$(find "$runs" -mindepth 1 -maxdepth 1 -name 'tarvick-root.*')
    if [ "$stop_with" = KILL ]; then
      rm -rf --one-file-system "$runs"
    else
      [ -z "$left" ] || bad "$name: left $left"
    fi
    echo "$name: status $status, no process of the root left, /dev as listed, /sys and" \
      "/proc/sys read-only, no chroot, no escape to the host, the simulated host's $(wc -l <"$out/findmnt-after") mounts unchanged"
  }
  command_case "a whole run" none 0
  command_case "interrupted while the command runs" INT 130
  command_case "killed while the command runs" KILL 137

  # Started from a terminal, the command gets none of it: /dev/null as input, its output
  # through a pipe.
  if command -v script >/dev/null; then
    mkdir "$tmp/runs-terminal"
    cp "$tmp/mini-cache"/*.tar "$tmp/runs-terminal/"
    # shellcheck disable=SC2016
    terminal=$(TARVICK_ROOT_CACHE=$tmp/runs-terminal SCRIPT=$script script -qec \
      'bash "$SCRIPT" bash -c "[ -t 0 ] || echo input: none; [ -t 1 ] || echo output: none"' /dev/null |
      tr -d '\r')
    [ "$terminal" = "input: none
output: none" ] || bad "started from a terminal, the command has it: $terminal"
  else
    skip "a terminal needs script (util-linux)"
  fi

  # A cache folder others can write is refused before anything is made.
  mkdir -m 777 "$tmp/open-cache"
  status=0
  message=$(TARVICK_ROOT_CACHE=$tmp/open-cache bash "$script" true 2>&1) || status=$?
  [ "$status" -eq 2 ] && [[ "$message" == *"refused: $tmp/open-cache belongs to uid 0 with mode 777"* ]] ||
    bad "a cache others can write: status $status, $message"

  # Without a namespace of its own (an unshare that makes none) the script refuses to mount.
  mkdir -p "$tmp/no-namespace"
  printf '#!/bin/sh\nwhile [ "$1" != bash ]; do shift; done\nexec "$@"\n' \
    >"$tmp/no-namespace/unshare"
  chmod +x "$tmp/no-namespace/unshare"
  status=0
  message=$(PATH="$tmp/no-namespace:$PATH" TARVICK_ROOT_CACHE=$tmp/fake-cache \
    bash "$script" true 2>&1) || status=$?
  [ "$status" -eq 2 ] && [[ "$message" == *"not in a mount namespace of its own"* ]] ||
    bad "without a namespace: status $status, $message"
fi

[ "$(cat /proc/self/mountinfo)" = "$host_table_before" ] && [ "$(findmnt -rn)" = "$host_findmnt_before" ] ||
  bad "this machine's mount table changed"
if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "fresh root check passed"
