#!/usr/bin/env bash
# Builds Lexmora and starts it.  Installs only what building and running
# needs (scripts/packages-run.txt), and builds the program alone, without
# the tests.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh" run
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build" --target lexmora -j"$(nproc)"
exec "$top/build/lexmora"
