# Sourced, not run. What the commands share (tools/setup.sh, tools/web.sh, tools/windows.sh,
# tools/arm64.sh, tools/release.sh), besides the package lists (tools/packages.sh):
#   command_mode USAGE DEFAULT WORDS [WORD]
#                                       the command's word, checked
#   native_content FOLDER [TARGET...]   a small desktop build makes FOLDER/content/
#   built_version FOLDER                the version a configured build folder names
# The last two run from the top of the source tree they build.

# Sets mode to the command's WORD, or to DEFAULT without one; with more words, or a word that is
# not among WORDS (separated by spaces), prints "usage: USAGE" and exits with status 2.
#   command_mode USAGE DEFAULT WORDS [WORD]
command_mode() {
  local usage=$1 default=$2 words word
  read -r -a words <<<"$3"
  shift 3
  if [ $# -le 1 ]; then
    for word in "${words[@]}"; do
      if [ "${1:-$default}" = "$word" ]; then
        mode=$word
        return 0
      fi
    done
  fi
  echo "usage: $usage" >&2
  exit 2
}

# The content generator runs on the build machine: a small desktop build in FOLDER makes
# FOLDER/content/ (and the further TARGETs, such as programs the tests run on this machine).
#   native_content FOLDER [TARGET...]
native_content() {
  local folder=$1
  shift
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVICK_TESTS=OFF \
    -DTARVICK_BENCHMARKS=OFF >/dev/null
  cmake --build "$folder" -j2 --target content "$@"
}

# Prints the version of the project configured in FOLDER (project() in CMakeLists.txt).
#   built_version FOLDER
built_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}
