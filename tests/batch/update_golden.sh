#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Rewrites the golden trace of the default world after a deliberate change of behaviour.
# Usage: tests/batch/update_golden.sh [path/to/sotrilka_batch]   (default: build/batch/sotrilka_batch)
# The run must match GoldenTrace.DefaultWorldWithMaximumCounts in golden_trace_test.cpp.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
batch=${1:-$root/build/batch/sotrilka_batch}
"$batch" --world "$root/assets/prostredi1.bmp" --ticks 2000 \
    --set AntCount=255 --set GuardCount=100 --set PredatorCount=100 \
    --trace "$here/golden/default_max_2000.trace"
echo "Wrote $here/golden/default_max_2000.trace"
