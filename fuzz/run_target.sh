#!/bin/sh
# Runs one fuzz target: run_target.sh BINARY OUTPUT_CORPUS SEED_FOLDER...
# for FUZZ_SECONDS (default 4) with the random seed FUZZ_SEED (default 1,
# the same run each time; 0 takes a new one). New inputs go to the output
# corpus, an input that fails to OUTPUT_CORPUS.findings/. The status is
# libFuzzer's: non-zero when an input crashed, leaked, hung or broke a
# sanitizer rule.
set -eu
binary=$1
out=$2
shift 2
mkdir -p "$out" "$out.findings"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
exec "$binary" -max_total_time="${FUZZ_SECONDS:-4}" -seed="${FUZZ_SEED:-1}" -timeout=60 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$out.findings/" "$out" "$@"
