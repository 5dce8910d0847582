#!/usr/bin/env bash
# Installs what building and testing the project needs on Debian, skipping what is there.
set -euo pipefail

packages=(cmake ninja-build g++ clang pkg-config binutils python3
          libgtest-dev libgmock-dev libbenchmark-dev libicu-dev
          clang-format valgrind)
# The prompt's line editor, the message catalogs (xgettext, msgfmt), the French locale's
# sources for localedef, and groff for the manual pages' check.
packages+=(libedit-dev gettext locales groff)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
