#!/usr/bin/env bash
# Benchmarks a 10-set run with the run journal and strict mode against one without them, under
# Wine; writes the section "The journal and strict mode" of bench/README.md.
#   bench/journal.sh [rounds]      (default 15 rounds; a few minutes on two cores)
exec "$(dirname "$0")/paired.sh" journal "${1:-15}"
