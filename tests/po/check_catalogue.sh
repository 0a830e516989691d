#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that a catalogue translates every text of the sources meant for it (the arguments of
# Message, Translated and TORVIK_NOOP_TEXT) and holds no text the sources no longer have, and
# that its translations keep the placeholders of their texts. Exits 77 (skipped) where gettext's
# tools are not installed.
# Usage: check_catalogue.sh SOURCE_DIR LANGUAGE.po
set -u

source_dir=${1:?usage: check_catalogue.sh SOURCE_DIR LANGUAGE.po}
catalogue=${2:?usage: check_catalogue.sh SOURCE_DIR LANGUAGE.po}
for tool in xgettext msgcmp msgfmt; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (package gettext): catalogue check skipped"
    exit 77
  fi
done

template=$(mktemp) || exit 1
trap 'rm -f "$template"' EXIT
(cd "$source_dir" && find src -name '*.cc' -o -name '*.h' | LC_ALL=C sort |
  xgettext --files-from=- --language=C++ --from-code=UTF-8 --keyword=Message \
    --keyword=Translated --keyword=TORVIK_NOOP_TEXT --output=-) |
  sed 's/charset=CHARSET/charset=UTF-8/' >"$template" || exit 1

failed=0
if ! msgcmp "$catalogue" "$template"; then
  echo "FAIL: $catalogue lacks the translation of a text of the sources (above)"
  failed=1
fi
if ! msgcmp --use-untranslated "$template" "$catalogue"; then
  echo "FAIL: $catalogue holds a text the sources no longer have (above)"
  failed=1
fi
if ! msgfmt --check --output-file=/dev/null "$catalogue"; then
  echo "FAIL: msgfmt --check finds a fault in $catalogue"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "$catalogue translates every text of the sources"
exit "$failed"
