#!/usr/bin/env bash
# Builds the dialogue fuzzer and runs it for SECONDS (60 by default) from two sets of seeds: the
# corpus in fuzz/corpus and the inputs of the transcript sessions in tests/transcripts; exits
# non-zero on any finding, whose input is left in build/fuzz/findings/.
# Usage: fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# New inputs go to a scratch corpus, so that the seeds in the repository stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build/fuzz/findings
sessions=$(printf '%s,' tests/transcripts/*.in)
build/fuzz/fuzz/dialogue_fuzzer -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ -seed_inputs="${sessions%,}" \
  "$scratch" fuzz/corpus
