# Sourced, not run. What the builds of the SDL family for other platforms share
# (web/build_sdl.sh for the browser, windows/build_sdl.sh for Windows), and the reading of the
# machine's apt sources that tools/fresh_root.sh uses too:
#   apt_deb_entries APT_DIR       the enabled package sources of a machine
#   debian_sdl_versions           the versions of the desktop SDL development packages
#   debian_sdl_build CACHE KEY FUNCTION
#                                 fetch Debian's SDL source packages, unpack them with their
#                                 patches, build them with FUNCTION into a cache, print the prefix

# Every enabled entry of type deb of the apt sources under APT_DIR (normally /etc/apt), in the
# order apt reads them (sources.list, then sources.list.d/ by name; one-line .list and deb822
# .sources files alike), one line for each URI and suite of an entry:
#   URI<tab>SUITE<tab>COMPONENTS<tab>KEYRING
# COMPONENTS are separated by spaces; KEYRING is the key file the entry names, or empty (no
# Signed-By, or a key written inline).
#   apt_deb_entries APT_DIR
apt_deb_entries() {
  local apt=$1 file
  local files=()
  [ -f "$apt/sources.list" ] && files+=("$apt/sources.list")
  if [ -d "$apt/sources.list.d" ]; then
    mapfile -t -O "${#files[@]}" files < <(find "$apt/sources.list.d" -maxdepth 1 -type f \
      \( -name '*.list' -o -name '*.sources' \) | LC_ALL=C sort)
  fi
  for file in "${files[@]}"; do
    case "$file" in
      *.sources) awk "$apt_deb822_entries" "$file" ;;
      *) awk "$apt_one_line_entries" "$file" ;;
    esac
  done
}

# deb [ option=value ... ] URI SUITE [COMPONENT ...]
apt_one_line_entries='
  {
    sub(/#.*/, "")
    options = ""
    if (match($0, /\[[^]]*\]/)) {
      options = substr($0, RSTART + 1, RLENGTH - 2)
      $0 = substr($0, 1, RSTART - 1) " " substr($0, RSTART + RLENGTH)
    }
  }
  $1 == "deb" && $3 != "" {
    keyring = ""
    n = split(options, option, /[ \t]+/)
    for (i = 1; i <= n; i++) {
      if (tolower(option[i]) ~ /^signed-by=\//) {
        keyring = substr(option[i], 11)
      }
    }
    components = ""
    for (i = 4; i <= NF; i++) {
      components = components (i > 4 ? " " : "") $i
    }
    printf "%s\t%s\t%s\t%s\n", $2, $3, components, keyring
  }'

# Stanzas of "Field: value" lines separated by blank lines; continuation lines start with a
# space (an inline key's lines), comments with "#".
apt_deb822_entries='
  BEGIN { RS = "" }
  {
    delete field
    n = split($0, line, "\n")
    name = ""
    for (i = 1; i <= n; i++) {
      if (line[i] ~ /^#/) {
        continue
      }
      if (line[i] ~ /^[ \t]/) {
        field[name] = field[name] "\n" line[i]
        continue
      }
      colon = index(line[i], ":")
      if (colon == 0) {
        continue
      }
      name = tolower(substr(line[i], 1, colon - 1))
      value = substr(line[i], colon + 1)
      sub(/^[ \t]+/, "", value)
      sub(/[ \t]+$/, "", value)
      field[name] = value
    }
    if (tolower(field["enabled"]) == "no" || !has_word(field["types"], "deb")) {
      next
    }
    keyring = field["signed-by"] ~ /^\/[^ \t\n]*$/ ? field["signed-by"] : ""
    components = field["components"]
    gsub(/[ \t\n]+/, " ", components)
    uris = split(field["uris"], uri, /[ \t\n]+/)
    suites = split(field["suites"], suite, /[ \t\n]+/)
    for (u = 1; u <= uris; u++) {
      for (s = 1; s <= suites; s++) {
        if (uri[u] != "" && suite[s] != "") {
          printf "%s\t%s\t%s\t%s\n", uri[u], suite[s], components, keyring
        }
      }
    }
  }
  function has_word(list, word,    n, w, i) {
    n = split(list, w, /[ \t\n]+/)
    for (i = 1; i <= n; i++) {
      if (w[i] == word) {
        return 1
      }
    }
    return 0
  }'

# Sets sdl, image and mixer to the source versions (Debian revision included) of the desktop
# SDL development packages installed here: the other builds use the very same SDL.
debian_sdl_versions() {
  # One line per architecture installed (a cross build's arm64 beside amd64), all of one
  # version: the first is the version.
  sdl=$(dpkg-query -W -f='${source:Version}\n' libsdl2-dev | head -n 1)
  image=$(dpkg-query -W -f='${source:Version}\n' libsdl2-image-dev | head -n 1)
  mixer=$(dpkg-query -W -f='${source:Version}\n' libsdl2-mixer-dev | head -n 1)
}

# Builds the SDL family once for a KEY (which names the versions and the toolchain) into
# CACHE/KEY and prints that prefix; a prefix already there is printed at once. The three source
# packages of the versions debian_sdl_versions set are fetched with apt from the machine's own
# sources (through a private deb-src list: the machine's apt configuration is left untouched)
# and unpacked with dpkg-source, which applies Debian's patches (fixes, security fixes among
# them), into WORK/libsdl2, WORK/libsdl2-image and WORK/libsdl2-mixer. Then `FUNCTION WORK
# STAGE` builds and installs them into STAGE. Each library's list of patches is kept beside
# it (STAGE/PACKAGE.patches), and its Debian copyright file (STAGE/PACKAGE.copyright).
#
# Runs at once are safe: one run builds a key at a time, under a lock beside it; the others
# wait and then find it. A build happens in a folder of its own and its prefix is renamed into
# place when whole, so a prefix that exists is complete and an interrupted run leaves none.
#   debian_sdl_build CACHE KEY FUNCTION
debian_sdl_build() {
  local cache=$1 key=$2 build=$3
  local prefix=$cache/$key
  if [ -f "$prefix/done" ]; then
    echo "$prefix"
    return 0
  fi
  command -v dpkg-source >/dev/null || {
    echo "dpkg-source is missing (install dpkg-dev)" >&2
    return 1
  }
  mkdir -p "$cache"
  (
    set -euo pipefail
    exec 9>"$cache/$key.lock"
    flock 9
    if [ -f "$prefix/done" ]; then
      exit 0
    fi
    # Under the lock no other run builds this key: a prefix without its mark, or a folder of an
    # earlier build of it, is what an interrupted run left.
    rm -rf "$prefix" "$cache/build-$key".*
    work=$(mktemp -d "$cache/build-$key.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    stage=$work/prefix
    mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial" "$work/src"
    # A deb-src entry for every deb entry of the machine; apt's lists and downloads stay in
    # this build's folder.
    local uri suite components keyring
    while IFS=$'\t' read -r uri suite components keyring; do
      echo "deb-src ${keyring:+[signed-by=$keyring] }$uri $suite $components"
    done < <(apt_deb_entries /etc/apt) >"$work/parts/private.list"
    local apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/parts"
      -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache")
    echo "Fetching the SDL source packages ($key)" >&2
    apt-get "${apt_private[@]}" update >&2
    (cd "$work/src" && apt-get "${apt_private[@]}" source --download-only \
      "libsdl2=$sdl" "libsdl2-image=$image" "libsdl2-mixer=$mixer" >&2)
    local package version
    for package in libsdl2 libsdl2-image libsdl2-mixer; do
      case "$package" in
        libsdl2) version=$sdl ;;
        libsdl2-image) version=$image ;;
        libsdl2-mixer) version=$mixer ;;
      esac
      echo "Unpacking $package $version with its Debian patches" >&2
      (cd "$work/src" && dpkg-source -x "${package}_${version#*:}.dsc" "$work/$package" >&2)
      mkdir -p "$stage"
      if [ -f "$work/$package/debian/patches/series" ]; then
        echo "$package: debian/patches/series:" >&2
        sed 's/^/  /' "$work/$package/debian/patches/series" >&2
        cp "$work/$package/debian/patches/series" "$stage/$package.patches"
      else
        : >"$stage/$package.patches"
      fi
      # Whose work it is and under which terms, for whatever ships the libraries.
      cp "$work/$package/debian/copyright" "$stage/$package.copyright"
    done
    "$build" "$work" "$stage"
    touch "$stage/done"
    mv "$stage" "$prefix"
  )
  [ -f "$prefix/done" ] || return 1
  echo "$prefix"
}
