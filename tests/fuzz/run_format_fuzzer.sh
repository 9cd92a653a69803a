#!/usr/bin/env bash
# Runs a card format fuzzer: first every seed once, then SECONDS of
# fuzzing from the seeds.  New inputs go to WORK/found, inputs that fail to
# WORK/artifacts; DICTIONARY, when given, holds tokens of the format for
# libFuzzer to put in.
#   run_format_fuzzer.sh FUZZER SEEDS WORK SECONDS [DICTIONARY]
set -euo pipefail
fuzzer="$1" seeds="$(cd "$2" && pwd)" work="$3" seconds="$4" dictionary="${5:-}"
rm -rf "$work"
mkdir -p "$work/found" "$work/artifacts"
work="$(cd "$work" && pwd)"

# A reader takes well under a second for 64 KB; -timeout fails one that
# takes ten.
options=(-timeout=10 -rss_limit_mb=4096 -detect_leaks=0 -artifact_prefix="$work/artifacts/")
if [[ -n "$dictionary" ]]; then options+=(-dict="$dictionary"); fi
"$fuzzer" "${options[@]}" "$seeds"/*
exec "$fuzzer" "${options[@]}" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
  "$work/found" "$seeds"
