#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cluster/slurm-sweep when things go wrong, on a real single-node Slurm: what no task could
# run is refused before anything is submitted; a join that cannot be submitted names the
# array job it leaves; a controller that stops answering is told as such by --wait, and
# one that does not answer at the start before anything is made. Every exit says why.
# usage: slurm_faults_test.sh SOURCE-DIR SOTRILKA_BATCH
set -euo pipefail
source_dir=$1
batch=$2
tmp=$(mktemp -d /tmp/sotrilka-slurm-faults.XXXXXX)
source "$source_dir/tests/cluster/slurm_node.sh"
trap 'stop_slurm; rm -rf "$tmp"' EXIT
start_slurm "$tmp/slurm"
script=$source_dir/cluster/slurm-sweep
world=$source_dir/assets/prostredi1.bmp
fail() { echo "FAIL: $*" >&2; cat "$tmp/err.txt" >&2; exit 1; }

# One file for every task, and a world no task reads: refused, nothing submitted.
for bad in "--series $tmp/s.csv --world $world" "--world /nonexist.bmp"; do
    read -ra words <<<"$bad"
    status=0
    "$script" --tasks 2 --out "$tmp/refused" --batch "$batch" -- "${words[@]}" \
        --sweep AntCount=1,2 2>"$tmp/err.txt" || status=$?
    [[ $status -eq 2 && ! -e $tmp/refused && -z $(squeue -h -o %i) ]] || fail "$bad: exit $status"
done
grep -q "Cannot open file /nonexist.bmp: No such file or directory" "$tmp/err.txt" || fail "no reason"
echo "ok: what no task could run is refused before anything is submitted"

# The join's submission fails: the array job it leaves is named, and is there.
mkdir "$tmp/bin"
printf '#!/bin/bash\n[[ " $* " == *" sotrilka-join "* ]] && { echo "sbatch: error: refused" >&2; exit 1; }\nexec %q "$@"\n' \
    "$(command -v sbatch)" >"$tmp/bin/sbatch"
chmod +x "$tmp/bin/sbatch"
status=0
PATH=$tmp/bin:$PATH "$script" --tasks 2 --out "$tmp/nojoin" --batch "$batch" -- --world "$world" \
    --sweep AntCount=1,2 --ticks 30000 >"$tmp/out.txt" 2>"$tmp/err.txt" || status=$?
array=$(sed -n 's/^array job \([0-9]*\):.*/\1/p' "$tmp/out.txt")
[[ $status -eq 1 && -n $array ]] || fail "a failed join: exit $status"
grep -q "the join job could not be submitted; array job $array stays submitted" "$tmp/err.txt" ||
    fail "the array job is not named"
[[ -n $(squeue -h -j "$array" -o %i 2>/dev/null) ]] || fail "array job $array is not there"
scancel "$array"
echo "ok: a join that cannot be submitted names the array job it leaves"

# --wait while the controller stops: told as such, with what stays submitted.
"$script" --tasks 2 --out "$tmp/waiting" --batch "$batch" --wait -- --world "$world" \
    --sweep AntCount=1,2 --ticks 1000000 >"$tmp/out.txt" 2>"$tmp/err.txt" &
waiting=$!
for ((i = 0; i < 300; i++)); do
    grep -q "^join job" "$tmp/out.txt" && break
    sleep 0.1
done
grep -q "^join job" "$tmp/out.txt" || fail "nothing was submitted"
kill "$(cat "$tmp/slurm/slurmctld.pid")"
status=0
wait "$waiting" || status=$?
[[ $status -eq 1 ]] || fail "--wait without a controller: exit $status"
grep -q "the Slurm controller does not answer (scontrol: .*); join job [0-9]* and array job [0-9]* stay submitted" \
    "$tmp/err.txt" || fail "--wait did not say the controller does not answer"
echo "ok: --wait tells a controller that does not answer"

# No controller at the start: told, nothing made.
status=0
"$script" --tasks 2 --out "$tmp/nocontroller" --batch "$batch" -- --world "$world" \
    --sweep AntCount=1,2 2>"$tmp/err.txt" || status=$?
[[ $status -eq 1 && ! -e $tmp/nocontroller && $(wc -l <"$tmp/err.txt") -eq 1 ]] &&
    grep -q "the Slurm controller does not answer (scontrol: .*); nothing was submitted" "$tmp/err.txt" ||
    fail "no controller: exit $status"
echo "ok: a controller that does not answer is told before anything is made"
