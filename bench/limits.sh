#!/usr/bin/env bash
# Benchmarks a 10-set run with a step limit and a run limit that no step reaches against one
# without them, under Wine; writes the section "Time limits" of bench/README.md.
#   bench/limits.sh [rounds]       (default 15 rounds; a few minutes on two cores)
exec "$(dirname "$0")/paired.sh" limits "${1:-15}"
