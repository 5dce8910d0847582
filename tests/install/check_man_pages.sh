#!/usr/bin/env bash
# Opens each installed manual page with man(1) from the installed tree alone: every page, and the
# names that open marlet(3), show their page with the project's version in the footer. Exits 77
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
echo "every page opens, marlet(3) by each function's name too"
