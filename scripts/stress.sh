#!/usr/bin/env bash
# Runs the whole test suite RUNS times in a row (default 20) in both builds,
# as scripts/test.sh runs it, with every core kept busy by busy loops of its
# own, and reports each test that failed and in how many runs.  The output
# of every run is kept in the log directory it names.  The Debian package's
# tests (label "package": minutes each, and Debian's archive) are left out.
#
#   scripts/stress.sh [RUNS]      builds first, as scripts/test.sh does
#   STRESS_NO_BUILD=1 scripts/stress.sh [RUNS]   uses the builds as they are
#
# Exits 0 when no test failed in any run.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-20}"
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [RUNS]" >&2
  exit 2
fi
jobs="$(nproc)"

if [[ -z "${STRESS_NO_BUILD:-}" ]]; then
  "$top/scripts/setup.sh" run test
  cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
  cmake --build "$top/build" -j"$jobs"
  cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DLEXMORA_SANITIZE=ON >/dev/null
  cmake --build "$top/build-sanitize" -j"$jobs"
fi

logs="$(mktemp -d "${TMPDIR:-/tmp}/lexmora-stress.XXXXXX")"

# One busy loop per core, each known by its process id, and only those
# stopped at the end, however the script ends.
load=()
stop_load() {
  local pid
  for pid in "${load[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${load[@]}"; do wait "$pid" 2>/dev/null || true; done
  load=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < jobs; ++i)); do
  bash -c 'while :; do :; done' &
  load+=("$!")
done

echo "$runs runs of both builds under load on $jobs cores; logs in $logs"
export QT_QPA_PLATFORM=offscreen
declare -A failures=()
failed_runs=0
for ((run = 1; run <= runs; ++run)); do
  run_failed=0
  failed_here=""
  for build in build build-sanitize; do
    log="$logs/run$run-$build.log"
    status=0
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      ctest --test-dir "$top/$build" --output-on-failure -j"$jobs" -LE package >"$log" 2>&1 || status=1
    if ((status != 0)); then
      run_failed=1
      # ctest lists what failed as "index:name"; a run that failed without
      # any test failing (no tests found, a crash of ctest) is counted too.
      failed="$top/$build/Testing/Temporary/LastTestsFailed.log"
      if [[ -s "$failed" ]]; then
        while IFS=: read -r _ name; do
          key="$build: $name"
          failures["$key"]=$((${failures["$key"]:-0} + 1))
          failed_here+=" [$key]"
        done <"$failed"
      else
        key="$build: (ctest itself)"
        failures["$key"]=$((${failures["$key"]:-0} + 1))
        failed_here+=" [$key]"
      fi
    fi
  done
  failed_runs=$((failed_runs + run_failed))
  echo "run $run of $runs: $([[ $run_failed == 0 ]] && echo passed || echo "FAILED$failed_here")"
done
stop_load

echo "$runs runs under load on $jobs cores, $failed_runs with a failure; logs in $logs"
if ((${#failures[@]} == 0)); then
  echo "no test failed"
  exit 0
fi
for key in "${!failures[@]}"; do
  echo "${failures[$key]} of $runs: $key"
done | sort -k1,1nr
exit 1
