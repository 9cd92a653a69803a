#!/usr/bin/env bash
# Builds the Debian package with dpkg-buildpackage from a clean copy of the
# source tree (the files git knows of, as they are now, without any build
# directory), and puts lexmora_VERSION_ARCH.deb, its -dbgsym package and the
# .changes and .buildinfo files in OUTDIR, by default build/:
#
#   scripts/package.sh [OUTDIR]
#   sudo apt install ./build/lexmora_1.0-1_amd64.deb
#
# Installs what building needs first: the run list, then whatever
# debian/control's Build-Depends names that is still missing.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "${1:-$top/build}" && cd "${1:-$top/build}" && pwd)"

"$top/scripts/setup.sh" run
if ! (cd "$top" && dpkg-checkbuilddeps) >/dev/null 2>&1; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get build-dep -y -qq --no-install-recommends "$top"
fi

version="$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)"
work="$out/package-build"
tree="$work/lexmora-${version%-*}"
rm -rf --one-file-system "$work"
mkdir -p "$tree"
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked and new files, less those deleted but not yet committed.
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
    done | tar --null -T - -cf -) | tar -xf - -C "$tree"
else
  (cd "$top" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$tree"
fi

(cd "$tree" && dpkg-buildpackage -us -uc -b -Jauto)

for file in "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo; do
  mv -f "$file" "$out/"
done
rm -rf --one-file-system "$work"
echo "Built: $(cd "$out" && ls lexmora_"$version"_*.deb | sed "s|^|$out/|")"
