#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs sotrilka_batch and the Python reference model with the same options and
# compares their per-tick traces. On the first differing tick it reruns both up
# to that tick and prints the differing lines of their --state dumps.
#
# Usage: compare_with_reference.sh [--batch PROGRAM] [--keep DIR] [BATCH OPTIONS...]
#   BATCH OPTIONS: as for sotrilka_batch (--world, --lite, --ticks, --set, --stopped);
#   --world defaults to assets/prostredi1.bmp.
# Exit status: 0 the traces agree, 1 they differ, 2 a program failed.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
batch="$root/build/batch/sotrilka_batch"
keep=""
python=${PYTHON:-python3}

while [ $# -gt 0 ]; do
  case "$1" in
    --batch) batch=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) break ;;
  esac
done

case " $* " in
  *" --world "*) ;;
  *) set -- --world "$root/assets/prostredi1.bmp" "$@" ;;
esac

if [ -n "$keep" ]; then
  work=$keep
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

"$batch" "$@" --trace "$work/batch.trace" --state "$work/batch.state" || exit 2
"$python" "$here/reference_model.py" "$@" --trace "$work/model.trace" --state "$work/model.state" || exit 2

if cmp -s "$work/batch.trace" "$work/model.trace" && cmp -s "$work/batch.state" "$work/model.state"; then
  echo "same: $(wc -l <"$work/batch.trace") ticks ($*)"
  exit 0
fi

first=$(diff "$work/batch.trace" "$work/model.trace" | sed -n 's/^< //p' | head -n 1)
if [ -z "$first" ]; then
  echo "traces agree but the final states differ ($*)"
  diff "$work/batch.state" "$work/model.state" | head -n 40
  exit 1
fi
tick=${first%% *}
echo "first difference at tick $tick ($*)"
echo "  batch: $first"
echo "  model: $(sed -n "${tick}p" "$work/model.trace")"

# Rerun both up to that tick; a later --ticks overrides the earlier one.
"$batch" "$@" --ticks "$tick" --state "$work/batch.at" --out "$work/batch.at.bmp" >/dev/null || exit 2
"$python" "$here/reference_model.py" "$@" --ticks "$tick" --state "$work/model.at" --out "$work/model.at.bmp" || exit 2
echo "state lines that differ after tick $tick (< batch, > model):"
diff "$work/batch.at" "$work/model.at" | grep '^[<>]' | head -n 40 || echo "  (none)"
echo "pixels that differ after tick $tick (x y batch model):"
"$python" "$here/reference_model.py" --pixel-diff "$work/batch.at.bmp" "$work/model.at.bmp" | sed 's/^/  /'
exit 1
