#!/usr/bin/env bash
# Runs the card file fuzzer: first every seed once, the committed ones and
# three large decks made here (too big to keep: 32768 cards, one more than
# Lexmora shows; 32767 cards; the first megabyte of the first), then
# SECONDS of fuzzing from the seeds.  New inputs go to WORK/found, inputs
# that fail to WORK/artifacts.
#   run_fuzzer.sh FUZZER SEEDS WORK SECONDS
set -euo pipefail
fuzzer="$1" seeds="$(cd "$2" && pwd)" work="$3" seconds="$4"
rm -rf "$work"
mkdir -p "$work/found" "$work/large" "$work/artifacts"
work="$(cd "$work" && pwd)"

# The one-card seed doubled fifteen times.
large="$work/large"
cp "$seeds/one_card" "$large/cards_32768"
for _ in $(seq 15); do
  cat "$large/cards_32768" "$large/cards_32768" > "$large/next"
  mv "$large/next" "$large/cards_32768"
done
head -c $((32767 * 190)) "$large/cards_32768" > "$large/cards_32767"
head -c $((1024 * 1024)) "$large/cards_32768" > "$large/megabyte"

# -timeout is a backstop for a command that never returns; the fuzzer
# itself fails a command that takes over a second of processor time per
# started megabyte of card file.
options=(-timeout=120 -rss_limit_mb=4096 -detect_leaks=0 -artifact_prefix="$work/artifacts/")
"$fuzzer" "${options[@]}" "$seeds"/* "$large"/*
# Fuzzing keeps to inputs of at most 64 KB (340 cards), where thousands of
# runs fit into the time.
exec "$fuzzer" "${options[@]}" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
  "$work/found" "$seeds" "$large"
