#!/usr/bin/env bash
# Opens each installed manual page with man(1) from the installed tree alone: every page, and the
# names of the functions that open the library pages, show their page with the project's version in the footer. Exits 77
# (skipped) where man is not installed.
#   check_man_pages.sh PREFIX MANDIR VERSION
set -euo pipefail
prefix=$1
mandir=$2
version=$3
command -v man >/dev/null || { echo "man is not installed"; exit 77; }
check() {
  local section=$1 name=$2 title=$3
  local shown
  shown=$(MANWIDTH=80 man -M "$prefix/$mandir" "$section" "$name" 2>&1)
  grep -q "^$title($section) " <<<"$shown" || { echo "man $section $name: no $title($section)"; exit 1; }
  grep -q "^marlet $version " <<<"$shown" || { echo "man $section $name: no version $version"; exit 1; }
}
check 1 vorel VOREL
check 1 marletconv MARLETCONV
check 3 marlet MARLET
check 3 utftolatin MARLET
check 3 latintoutf MARLET
for name in vorel_heap MyHeapAlloc MyHeapFree VOREL_ALLOC VOREL_FREE freeArrayOfString \
    strdup_windows vorel_heap_set_tracking vorel_heap_live_blocks vorel_heap_live_bytes \
    vorel_heap_report_leaks; do
  check 3 "$name" VOREL_HEAP
done
for name in wincompat wincompat_set_active_code_page GetACP MultiByteToWideChar \
    WideCharToMultiByte lstrlenA SysAllocStringLen SysFreeString SysStringLen; do
  check 3 "$name" WINCOMPAT
done
for name in marletbridge marletbridge_ vorel_utftolatin vorel_latintoutf; do
  check 3 "$name" MARLETBRIDGE
done
for name in vorel_api com_ intervorel_ checkrhs_ checklhs_ putlhsvar_ \
    vorel_gateway_without_putlhsvar pvApiCtx getVarAddressFromPosition isStringType \
    getMatrixOfString createMatrixOfString printError Vorelerror IsValidUTF8 vorel_stack_reset \
    vorel_stack_set_strings vorel_stack_set_reals vorel_stack_kind vorel_stack_shape \
    vorel_stack_string vorel_stack_real vorel_call_failed vorel_call_error_number \
    vorel_outputs_published vorel_set_error_sink; do
  check 3 "$name" VOREL_API
done
echo "every page opens, and each library page by each of its functions' names too"
