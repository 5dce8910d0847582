#!/usr/bin/env bash
# The two DLLs' export and import tables, read with objdump: exactly the named exports,
# undecorated; from the host's libraries, marlet.dll and libintl exactly the services named for
# each; from the system only KERNEL32 (with the three code-page calls), OLEAUT32 (the two string
# calls, marlet.dll alone) and the C runtime: no mingw runtime DLL, no other system DLL. And no
# constructor of C++ code, which the DLL's C runtime would run when it is loaded (the static
# libstdc++ brings one with its exception pool).
#
#   check_dll_tables.sh OBJDUMP NM BIN_DIR
set -euo pipefail
objdump=$1
nm=$2
bin=$3
status=0

exports() {
  "$objdump" -p "$1" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    awk '/^\t\[/ {print $NF}' | sort
}
# "DLL name" lines, one per imported name.
imports() {
  "$objdump" -p "$1" | awk '/DLL Name:/ {dll = $3} dll != "" && /^\t[0-9a-f]+\t/ {print dll, $3}' |
    sort
}
expect() {
  local what=$1 want=$2 got=$3
  if [ "$want" != "$got" ]; then
    echo "$what differs:"
    diff <(echo "$want") <(echo "$got") || true
    status=1
  fi
}
# Imports outside KERNEL32 and the C runtime, which hold the compiler's runtime's own calls.
own_imports() {
  imports "$1" | grep -v -E '^(KERNEL32|msvcrt)\.dll ' || true
}
system_dlls() {
  imports "$1" | awk '{print $1}' | sort -u | grep -E -v '^(vorel|LibVorel|api_vorel|marlet|libintl-8)' || true
}

expect "marlet.dll's exports" "$(printf '%s\n' latintoutf utftolatin)" "$(exports "$bin/marlet.dll")"
expect "marletbridge.dll's exports" "$(printf '%s\n' marletbridge_ vorel_latintoutf vorel_utftolatin)" \
  "$(exports "$bin/marletbridge.dll")"

expect "marlet.dll's imports" "OLEAUT32.dll SysAllocStringLen
OLEAUT32.dll SysFreeString
vorel_windows.dll strdup_windows
vorelheap.dll MyHeapAlloc
vorelheap.dll MyHeapFree
vorellocalization.dll IsValidUTF8" "$(own_imports "$bin/marlet.dll")"
for call in lstrlenA MultiByteToWideChar WideCharToMultiByte; do
  imports "$bin/marlet.dll" | grep -q -x "KERNEL32.dll $call" ||
    { echo "marlet.dll does not import $call from KERNEL32"; status=1; }
done
expect "marlet.dll's system DLLs" "$(printf '%s\n' KERNEL32.dll OLEAUT32.dll msvcrt.dll)" \
  "$(system_dlls "$bin/marlet.dll")"

expect "marletbridge.dll's imports" "LibVorel.dll checklhs_
LibVorel.dll checkrhs_
LibVorel.dll com_
LibVorel.dll freeArrayOfString
LibVorel.dll intervorel_
LibVorel.dll putlhsvar_
LibVorel.dll vorel_gateway_without_putlhsvar
api_vorel.dll createMatrixOfString
api_vorel.dll getMatrixOfString
api_vorel.dll getVarAddressFromPosition
api_vorel.dll isStringType
api_vorel.dll printError
api_vorel.dll pvApiCtx
libintl-8.dll libintl_gettext
marlet.dll latintoutf
marlet.dll utftolatin
vorelheap.dll MyHeapAlloc
vorelheap.dll MyHeapFree
vorellocalization.dll IsValidUTF8
vorelprint.dll Vorelerror" "$(own_imports "$bin/marletbridge.dll")"
expect "marletbridge.dll's system DLLs" "$(printf '%s\n' KERNEL32.dll msvcrt.dll)" \
  "$(system_dlls "$bin/marletbridge.dll")"

for dll in marlet marletbridge; do
  symbols=$("$nm" "$bin/$dll.dll")
  # The symbol table is there to be read: the export's own symbol is in it.
  if ! grep -q -E ' T _?(utftolatin|marletbridge_)$' <<<"$symbols"; then
    echo "$dll.dll has no symbol table to look for constructors in"
    status=1
  elif grep -E '_GLOBAL__sub_I' <<<"$symbols"; then
    echo "$dll.dll runs the constructors above when it is loaded"
    status=1
  fi
done

[ "$status" = 0 ] && echo "export and import tables as expected, no constructor"
exit "$status"
