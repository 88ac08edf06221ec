# Sourced, not run. The reading of a machine's apt sources, which the SDL builds for other
# platforms (tools/debian_sdl.sh) and the fresh Debian root (tools/ci/fresh_root.sh, through
# tools/debian_sdl.sh) share:
#   apt_deb_entries APT_DIR       the enabled package sources of a machine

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
