#!/usr/bin/env bash
# Builds the program and packs it as a Debian package,
# build/lexmora_VERSION_ARCH.deb (install it with `sudo apt install ./build/lexmora_*.deb`).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh" run test
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target lexmora
cpack -G DEB --config "$top/build/CPackConfig.cmake" -B "$top/build"
