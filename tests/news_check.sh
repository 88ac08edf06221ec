#!/usr/bin/env bash
# Release notes in NEWS.md's form become the metainfo's <release> elements and the Debian
# changelog (dist/news.cmake): text escaped for XML, paragraphs and items kept apart, entries
# wrapped under 80 columns, weekdays of the dates right, newest release first; a heading out of
# form is refused with the line at fault. The project's own NEWS.md names the project's version.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat >"$tmp/read.cmake" <<EOF
cmake_minimum_required(VERSION 3.21)
include($here/../dist/news.cmake)
tarvick_read_news(\${NEWS} "A <a@example.org>")
file(WRITE \${OUT} "\${TARVICK_NEWS_VERSION} \${TARVICK_NEWS_DATE}\n\${TARVICK_RELEASES}\n\${TARVICK_DEBIAN_CHANGELOG}\n")
EOF
read_news() { cmake -DNEWS="$1" -DOUT="$tmp/out" -P "$tmp/read.cmake" 2>&1; }

cat >"$tmp/NEWS.md" <<'EOF'
# News

An introduction, not a release.

## 1.1.0 (2027-03-01)

Fish & chips <for> everyone; "quoted".
A second line of the same paragraph.

- A long item that goes on and on well past the width of one changelog line, so that it wraps
  over two lines of the file too.
- Short.

Closing paragraph.

## 1.0.0 (2024-02-29)

- Only an item, with a word longer than a line: https://example.org/a/very/long/address/that/goes/on/and/on
EOF
cat >"$tmp/expected" <<'EOF'
1.1.0 2027-03-01
    <release version="1.1.0" date="2027-03-01">
      <description>
        <p>Fish &amp; chips &lt;for&gt; everyone; "quoted". A second line of the same paragraph.</p>
        <ul>
          <li>A long item that goes on and on well past the width of one changelog line, so that it wraps over two lines of the file too.</li>
          <li>Short.</li>
        </ul>
        <p>Closing paragraph.</p>
      </description>
    </release>
    <release version="1.0.0" date="2024-02-29">
      <description>
        <ul>
          <li>Only an item, with a word longer than a line: https://example.org/a/very/long/address/that/goes/on/and/on</li>
        </ul>
      </description>
    </release>
tarvick (1.1.0) unstable; urgency=medium

  * Fish & chips <for> everyone; "quoted". A second line of the same
    paragraph.
  * A long item that goes on and on well past the width of one changelog line,
    so that it wraps over two lines of the file too.
  * Short.
  * Closing paragraph.

 -- A <a@example.org>  Mon, 01 Mar 2027 00:00:00 +0000

tarvick (1.0.0) unstable; urgency=medium

  * Only an item, with a word longer than a line:
    https://example.org/a/very/long/address/that/goes/on/and/on

 -- A <a@example.org>  Thu, 29 Feb 2024 00:00:00 +0000
EOF
report=$(read_news "$tmp/NEWS.md") || fail "NEWS.md not read: $report"
diff -u "$tmp/expected" "$tmp/out" || fail "not the expected release notes"

# Headings out of form, and an item's second line without its indent.
while IFS='|' read -r line expected; do
  printf '# News\n\n%s\n\n- Text\nmore text\n' "$line" >"$tmp/BAD.md"
  if report=$(read_news "$tmp/BAD.md"); then
    fail "\"$line\" was read"
  fi
  echo "$report" | grep -qF "$expected" || fail "\"$line\": no message \"$expected\": $report"
done <<'EOF'
## 1.0 (2026-12-16)|"## 1.0 (2026-12-16)" is not of the form "## 1.2.3 (YYYY-MM-DD)"
## 1.0.0 2026-12-16|is not of the form "## 1.2.3 (YYYY-MM-DD)"
## 1.0.0 (2026-13-01)|2026-13-01 is not a date
## 1.0.0 (2026-12-16)|"more text" continues an item without an indent of two spaces
EOF

# The project's own notes name the project's version first.
version=$(sed -n 's/^project(tarvick VERSION \([0-9.]*\) .*/\1/p' "$here/../CMakeLists.txt")
report=$(read_news "$here/../NEWS.md") || fail "NEWS.md not read: $report"
[ "$(head -1 "$tmp/out" | cut -d' ' -f1)" = "$version" ] || fail "NEWS.md's newest release is not $version"
echo "news check passed"
