#!/usr/bin/env bash
# marletconv's bash completion, as installed where bash-completion looks for it, completing
# options, the encodings that the installed program lists, iconv's suffixes and file names.
#   check_bash_completion.sh PREFIX BINDIR DATADIR WORK
set -euo pipefail
prefix=$1
program=$prefix/$2/marletconv
completion=$prefix/$3/bash-completion/completions/marletconv
work=$4
[ -f "$completion" ] || { echo "no completion at $completion"; exit 1; }
rm -rf "$work"
mkdir -p "$work"
cd "$work"
touch letter.txt letters.utf8
# shellcheck source=/dev/null
source "$completion"
status=0
# expect WANT WORD...: the completions of the last word (files in the order of their names).
expect() {
  local want=$1
  shift
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _marletconv
  local got="${COMPREPLY[*]}"
  [[ $* == *lett* ]] && got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
  if [ "$got" != "$want" ]; then
    echo "marletconv $*<Tab>: got '$got', want '$want'"
    status=1
  fi
}
expect "UTF-8 UTF8 UTF-16 UTF16 UTF-16LE UTF16LE UTF-16BE UTF16BE" -f UTF
expect "ISO-8859-1 ISO-8859-15" -t ISO-8859-1
expect "CP1250 CP1251 CP1252 CP1253 CP1254 CP1255 CP1256 CP1257 CP1258" -t CP125
expect "LATIN-1 LATIN-9" --to-code = LATIN-
expect "LATIN-1 LATIN-9" --to-code=LATIN-
expect "LATIN1//TRANSLIT LATIN1//IGNORE" -t LATIN1//
expect "--to-code --to-latin --to-utf8" --to
expect "--strict" --str
expect "1250 1251 1252 1253 1254 1255 1256 1257 1258" --to-utf8 --codepage 125
expect "letter.txt letters.utf8" -f CP1252 lett
expect "letters.utf8" -o letters.
exit $status
