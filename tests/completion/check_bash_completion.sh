#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the bash completion function of torvik on command lines as bash splits them (COMP_WORDS,
# COMP_CWORD; "--export=c" is "--export" "=" "c") in a directory of sample files, and checks
# what it offers.
# Usage: check_bash_completion.sh PATH/TO/torvik.bash
set -u

completion=${1:?usage: check_bash_completion.sh PATH/TO/torvik.bash}
# shellcheck source=/dev/null
source "$completion" || exit 1

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir LOGS
touch 930815.LOG 930816.log RANK.LST rank.bak ZEBO.DAT notes.txt LOGS/930817.LOG

failed=0
# offers EXPECTED WORD...: completes the last word of the command line; EXPECTED is what is
# offered, sorted and separated by blanks.
offers() {
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _torvik 2>/dev/null
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: ${COMP_WORDS[*]}: offered '$got', expected '$expected'"
    failed=1
  fi
}

offers "-- --dry-run --export= --help --history= --quiet --top= --version --wait=" torvik --
offers "--export=" torvik --ex
offers "--help --history=" torvik --H
offers "-- --dry-run --export= --help --history= --quiet --top= --version --wait= -h -q" torvik -
offers "-q" torvik -q
offers "csv html json markdown" torvik --export =
offers "csv" torvik --export = c
offers "markdown" torvik --EXPORT = M
offers "csv html json" torvik --history =
offers "html" torvik --history h
offers "" torvik --top =
offers "" torvik --wait 1
offers "930815.LOG 930816.log LOGS RANK.LST ZEBO.DAT" torvik ""
offers "930815.LOG 930816.log" torvik 93
offers "LOGS/930817.LOG" torvik LOGS/
offers "RANK.LST" torvik /A R
offers "RANK.LST" torvik --dry-run --export = csv R
offers "/A" torvik /a
offers "ZEBO.DAT" torvik ZEBO.DAT Z
offers "-q" torvik -q -q
offers "930815.LOG 930816.log LOGS RANK.LST ZEBO.DAT" torvik -- ""

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "the bash completion offers what it should"
