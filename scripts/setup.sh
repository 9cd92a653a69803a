#!/usr/bin/env bash
# Installs whatever Debian packages of the named lists are missing, through
# sudo when not root.  A list NAME is scripts/packages-NAME.txt:
#
#   scripts/setup.sh run         what building and running the program needs
#   scripts/setup.sh run test    that and what the tests add
#
# Without a name it installs every list.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists=("$@")
if [ ${#lists[@]} -eq 0 ]; then
  lists=(run test)
fi
wanted=()
for name in "${lists[@]}"; do
  list="$here/packages-$name.txt"
  if [ ! -f "$list" ]; then
    echo "$0: no package list $list" >&2
    exit 2
  fi
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v -E '^\s*(#|$)' "$list")
done
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
