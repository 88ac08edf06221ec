#!/usr/bin/env bash
# Writes a Windows icon file that holds PNG pictures as they are (Windows Vista and later read
# PNG inside .ico): windows/make_ico.sh OUT.ico PICTURE.png...
# Each picture's size is read from its PNG header; 256 is written as 0, as the format wants.
set -euo pipefail
out=$1
shift
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
be32_at() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
{
  le16 0
  le16 1
  le16 $#
  offset=$((6 + 16 * $#))
  for png in "$@"; do
    [ "$(od -An -c -j1 -N3 "$png" | tr -d ' ')" = PNG ] || { echo "$png is not a PNG" >&2; exit 1; }
    width=$(be32_at "$png" 16)
    height=$(be32_at "$png" 20)
    size=$(stat -c %s "$png")
    printf "\\x$(printf %02x $((width & 255)))\\x$(printf %02x $((height & 255)))"
    printf '\0\0'
    le16 1
    le16 32
    le32 "$size"
    le32 "$offset"
    offset=$((offset + size))
  done
  cat "$@"
} >"$out.part"
mv "$out.part" "$out"
