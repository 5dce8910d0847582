#!/usr/bin/env bash
# Extracts every message of the plug-in, the host and the programs (the sources that
# po/POTFILES lists) into po/marlet.pot.
#   dev/update-pot.sh           rewrite po/marlet.pot
#   dev/update-pot.sh --check   fail when po/marlet.pot is out of date (its creation date aside),
#                               or when a source that marks messages is missing from po/POTFILES
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
[ "${1:-}" = "--check" ] && check=true

version=$(sed -n 's/^project(marlet VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# File names without line numbers, so that moving code does not make the template stale.
extract() {
  xgettext --from-code=UTF-8 --language=C++ --keyword=_ --keyword=N_ --keyword=gettext_noop \
    --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
    --package-name=marlet --package-version="$version" \
    --copyright-holder="the marlet developers" --msgid-bugs-address="the marlet issue tracker" \
    --files-from=po/POTFILES --output="$1"
}

if ! $check; then
  extract po/marlet.pot
  exit 0
fi

status=0
# A source that calls gettext or marks a message must be listed.
marked=$(grep -rlE '(^|[^A-Za-z0-9_])(gettext|_|N_|gettext_noop)\("' \
  --include='*.cpp' --include='*.c' bridge host library platform tools 2>/dev/null | sort || true)
missing=$(comm -23 <(printf '%s\n' "$marked" | sed '/^$/d') <(sort po/POTFILES))
if [ -n "$missing" ]; then
  echo "po/POTFILES lacks sources that mark messages:"
  printf '  %s\n' $missing
  status=1
fi

fresh=$(mktemp)
trap 'rm -f "$fresh"' EXIT
extract "$fresh"
if ! diff -u <(grep -v '^"POT-Creation-Date:' po/marlet.pot) \
             <(grep -v '^"POT-Creation-Date:' "$fresh"); then
  echo "po/marlet.pot is out of date: run dev/update-pot.sh"
  status=1
fi
exit $status
