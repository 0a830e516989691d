#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the man page as a user's man would and fails on any warning or error of groff or man.
# Given the bug address, checks that the page as built names it in BUGS and keeps no placeholder.
# Exits 77 (skipped) where groff is not installed.
# Usage: check_man_page.sh PATH/TO/torvik.1 [BUGS_URL]
set -u

page=${1:?usage: check_man_page.sh PATH/TO/torvik.1 [BUGS_URL]}
bugs_url=${2:-}
if ! command -v groff >/dev/null 2>&1; then
  echo "groff is not installed: man page check skipped"
  exit 77
fi
if [ ! -r "$page" ]; then
  echo "cannot read $page"
  exit 1
fi

out=$(mktemp) || exit 1
err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
failed=0

# check LABEL COMMAND...: runs the renderer; any output on its standard error is a failure.
check() {
  label=$1
  shift
  "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL ($label): exit status $status"
    failed=1
  fi
  if [ -s "$err" ]; then
    echo "FAIL ($label): warnings:"
    cat "$err"
    failed=1
  fi
  if [ ! -s "$out" ]; then
    echo "FAIL ($label): nothing rendered"
    failed=1
  fi
}

# The page is UTF-8 (its Japanese messages); preconv (-k) passes it to groff.
check "groff -ww -man -Tutf8" env LC_ALL=C.UTF-8 groff -k -ww -man -Tutf8 "$page"
if command -v man >/dev/null 2>&1; then
  check "man --warnings -l" env LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING=0 \
    man --warnings -l "$page"
fi

# Every section a reader looks for is there.
for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" DIAGNOSTICS \
  LIMITS BUGS EXAMPLES "SEE ALSO"; do
  if ! grep -q "^\.SH \"*$section\"*\$" "$page"; then
    echo "FAIL: no section $section"
    failed=1
  fi
done

# The page as built: the bug address in place, as man shows it in BUGS.
if [ -n "$bugs_url" ]; then
  if grep -q '@[A-Z_]*@' "$page"; then
    echo "FAIL: a placeholder is left: $(grep -o '@[A-Z_]*@' "$page" | head -n 1)"
    failed=1
  fi
  env LC_ALL=C.UTF-8 groff -k -man -rLL=200n -Tutf8 -P-cbou "$page" 2>/dev/null |
    sed -n '/^BUGS/,/^[A-Z]/p' >"$out"
  if ! grep -qF "$bugs_url" "$out"; then
    echo "FAIL: BUGS does not name $bugs_url"
    failed=1
  fi
fi

# The title line carries the page's date: .TH TORVIK 1 YYYY-MM-DD ...
if ! grep -Eq '^\.TH [^ ]+ [0-9]+ "?[0-9]{4}-[0-9]{2}-[0-9]{2}"? ' "$page"; then
  echo "FAIL: the .TH line has no date (YYYY-MM-DD)"
  failed=1
fi

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "man page renders without warnings: $page"
