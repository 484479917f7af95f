#!/usr/bin/env bash
# fuzz.sh TARGET SEEDS FOUND SECONDS: fuzzes a libFuzzer target for SECONDS from its seed corpus.
# New inputs go to FOUND, the seeds stay as they are; a crash, hang or leak fails with the input
# kept beside FOUND.
set -euo pipefail
target=$1 seeds=$2 found=$3 seconds=$4
mkdir -p "$found"
exec "$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$found-" "$found" "$seeds"
