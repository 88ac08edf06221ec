#!/usr/bin/env bash
# The layout of every C++ source is clang-format's (.clang-format at the top):
#   tools/format.sh          reformat the sources in place
#   tools/format.sh --check  list the files that differ and fail (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") check=0 ;;
  --check) check=1 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
command -v clang-format >/dev/null || bash tools/install_missing.sh clang-format
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "$check" -eq 0 ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  clang-format "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  printf 'not in clang-format layout: %s\n' "${differ[@]}" >&2
  echo "run tools/format.sh to reformat them" >&2
  exit 1
fi
echo "all ${#files[@]} C++ sources in clang-format layout"
