# Sourced, not run. Steps the builds share (tools/web.sh, tools/windows.sh, tools/release.sh):
#   native_content FOLDER [TARGET...]   a small desktop build makes FOLDER/content/
#   built_version FOLDER                the version a configured build folder names
# Both run from the top of the source tree they build.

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
