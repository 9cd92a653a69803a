#!/usr/bin/env bash
# Builds everything twice, plainly and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite in both builds
# (the Debian package's tests, labelled "package", in the plain build only:
# they build the package themselves, with Debian's flags); then builds the
# card file fuzzer and the card format fuzzers with clang and runs each
# for a bounded time.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/setup.sh" run test
jobs="$(nproc)"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DLEXMORA_WERROR=ON >/dev/null
cmake --build "$top/build" -j"$jobs"
cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DLEXMORA_SANITIZE=ON -DLEXMORA_WERROR=ON >/dev/null
cmake --build "$top/build-sanitize" -j"$jobs"
cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXMORA_FUZZ=ON \
  -DLEXMORA_WERROR=ON -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$top/build-fuzz" -j"$jobs" --target card_file_fuzzer csv_fuzzer anki_fuzzer kvtml_fuzzer package_fuzzer
export QT_QPA_PLATFORM=offscreen
status=0
# The end-to-end tests get a second run when they fail.  They drive the
# program on other makers' desktops, which on a loaded machine now and then
# lose a step that is theirs (mutter on X11 above all: a focus handed back
# from a dialog late, a click or a key gone with it); a test that fails
# twice fails the suite.  scripts/stress.sh runs everything once, and
# counts every failure.
ctest --test-dir "$top/build" --output-on-failure -j"$jobs" -LE e2e || status=1
ctest --test-dir "$top/build" --output-on-failure -j"$jobs" -L e2e --repeat until-pass:2 || status=1
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$top/build-sanitize" --output-on-failure -j"$jobs" -LE 'package|e2e' || status=1
ctest --test-dir "$top/build-sanitize" --output-on-failure -j"$jobs" -L e2e --repeat until-pass:2 || status=1
unset ASAN_OPTIONS UBSAN_OPTIONS
ctest --test-dir "$top/build-fuzz" --output-on-failure -j"$jobs" || status=1
exit $status
