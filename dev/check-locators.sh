#!/usr/bin/env bash
# Fails when a translation in PO changes a message's locator: the FILE:LINE: or
# FILE:LINE:COLUMN: that begins it (after a program's name) must stay exactly as it is, so that
# editors and tools still find the place it names whatever the language.
#   check-locators.sh MSGCAT PO
set -euo pipefail
msgcat=$1
po=$2
"$msgcat" --no-wrap "$po" | awk -v po="$po" '
  function locator(text) {
    if (match(text, /^"(marletconv: |vorel: )?%s:%(llu|zu|d|u)(:%(llu|zu|d|u))?: /))
      return substr(text, 1, RLENGTH)
    return ""
  }
  /^msgid "/ { id = substr($0, 7); next }
  /^msgstr "/ {
    text = substr($0, 8)
    want = locator(id)
    if (want != "" && text != "\"\"" && index(text, want) != 1) {
      print po ": the translation of " id " changes its locator " want
      failed = 1
    }
  }
  END { exit failed }
'
echo "$po: every locator kept as it is"
