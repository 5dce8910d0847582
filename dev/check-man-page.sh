#!/bin/sh
# check-man-page.sh PAGE: fails when groff warns about the manual page PAGE; exits 77 (skipped)
# where groff is not installed.
command -v groff >/dev/null 2>&1 || { echo "groff is not installed"; exit 77; }
warnings=$(groff -man -ww -z "$1" 2>&1) || { printf '%s\n' "$warnings"; exit 1; }
[ -z "$warnings" ] || { printf '%s\n' "$warnings"; exit 1; }
