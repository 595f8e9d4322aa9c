#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cluster/slurm-sweep at scale on a real single-node Slurm: 100 000 short runs over 2 000
# array tasks joined into the bytes of the sweep run on one machine (several minutes: Slurm
# starts a few tasks a second). No command line grows with the tasks: the array's ranges, the
# task's and the join's commands are files in the --out folder. `make test-scale` runs it.
# usage: slurm_scale_test.sh SOURCE-DIR SOTRILKA_BATCH
set -euo pipefail
source_dir=$1
batch=$2
tmp=$(mktemp -d /tmp/sotrilka-slurm.XXXXXX)
source "$source_dir/tests/cluster/slurm_node.sh"
trap 'stop_slurm; rm -rf "$tmp"' EXIT
start_slurm "$tmp/slurm"

many=(--world "$source_dir/assets/prostredi1.bmp" --sweep AntCount=1:100:1 --seeds 1000 --ticks 3)
"$batch" "${many[@]}" --quiet --summary "$tmp/many.csv"
SECONDS=0
"$source_dir/cluster/slurm-sweep" --tasks 2000 --out "$tmp/many" --batch "$batch" --wait -- \
    "${many[@]}" >"$tmp/many.txt"
grep -q "tasks 0-1999 of 0-1999" "$tmp/many.txt" || { echo "FAIL: $(cat "$tmp/many.txt")" >&2; exit 1; }
cmp "$tmp/many.csv" "$tmp/many/summary.csv"
echo "ok: 100000 runs over 2000 tasks joined into the sweep's bytes in $SECONDS s"
