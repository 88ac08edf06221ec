#!/usr/bin/env bash
# The layout of every C++ source is clang-format 14's (.clang-format at the top); pictures in
# the code (pixel-art rows, glyphs) keep one row per line between // clang-format off and on:
#   tools/format.sh          reformat the sources in place
#   tools/format.sh --check  list the files that differ and fail (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") check=0 ;;
  --check) check=1 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
# The layout is clang-format 14's (Debian bookworm's): other versions break some lines
# differently, so nothing else is taken.
formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q ' version 14\.'; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  bash tools/install_missing.sh clang-format-14
  formatter=clang-format-14
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "$check" -eq 0 ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  "$formatter" "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  printf 'not in clang-format layout: %s\n' "${differ[@]}" >&2
  echo "run tools/format.sh to reformat them" >&2
  exit 1
fi
echo "all ${#files[@]} C++ sources in clang-format layout"
