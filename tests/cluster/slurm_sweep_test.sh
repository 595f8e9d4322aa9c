#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cluster/slurm-sweep on a real single-node Slurm: 24 runs over 4 array tasks joined into the
# bytes of the sweep run on one machine, and a sweep of a region and the patches with quoted
# conditions too; a failing join's exit status passed on by --wait;
# then a second submission with one task cancelled while it runs, resumed, to the same bytes.
# Fails where Slurm cannot start (slurm_node.sh); 2 000 tasks are slurm_scale_test.sh's.
# usage: slurm_sweep_test.sh SOURCE-DIR SOTRILKA_BATCH
set -euo pipefail
source_dir=$1
batch=$2
tmp=$(mktemp -d /tmp/sotrilka-slurm.XXXXXX)
source "$source_dir/tests/cluster/slurm_node.sh"
trap 'stop_slurm; rm -rf "$tmp"' EXIT
start_slurm "$tmp/slurm"

# A world whose name has a tab, a letter outside ASCII and braces, under the C locale: the
# command reaches each task word for word.
world=$tmp/$'w\t\xc5\xbe{}{.}.bmp'
cp "$source_dir/assets/prostredi1.bmp" "$world"
export LC_ALL=C
sweep=(--world "$world" --sweep AntCount=10:30:10 --seeds 8)
"$batch" "${sweep[@]}" --ticks 40 --quiet --summary "$tmp/whole.csv"

"$source_dir/cluster/slurm-sweep" --tasks 4 --out "$tmp/first" --batch "$batch" --wait -- \
    "${sweep[@]}" --ticks 40
cmp "$tmp/whole.csv" "$tmp/first/summary.csv"
echo "ok: the joined summary is the single-machine sweep's"

# A region, the patches and conditions with spaces and parentheses, in a world whose name
# has both, through the task's script and sbatch: the joined summary, with the region's and
# the patches' columns, is the single-machine sweep's.
source "$source_dir/tests/cluster/areas_sweep.sh"
areas_sweep "$tmp" "$source_dir"
"$batch" "${areas[@]}" --quiet --summary "$tmp/areas.csv"
"$source_dir/cluster/slurm-sweep" --tasks 3 --out "$tmp/areas out" --batch "$batch" --wait -- \
    "${areas[@]}" >/dev/null
check_areas_summary "$tmp/areas.csv" "$tmp/areas out/summary.csv"
echo "ok: a sweep with --region, --patches and quoted conditions joins to the single-machine sweep"

# Usage errors, before anything runs: a shard cannot write what needs the whole sweep.
for bad in "--tasks 0" "--tasks 99999999999999999999" "--tasks 2 -- --aggregate $tmp/a.csv" "--tasks 2 -- --sweep-plot $tmp/p.png"; do
    read -ra words <<<"$bad"
    [[ ${words[*]} == *--\ * ]] || words+=(--)
    status=0
    "$source_dir/cluster/slurm-sweep" --out "$tmp/refused" --batch "$batch" "${words[@]}" "${sweep[@]}" 2>"$tmp/err.txt" ||
        status=$?
    [[ $status -eq 2 && $(wc -l <"$tmp/err.txt") -eq 1 ]] ||
        { echo "FAIL: $bad exited $status" >&2; cat "$tmp/err.txt" >&2; exit 1; }
done
[[ ! -e $tmp/refused ]] || { echo "FAIL: a refused sweep made its folder" >&2; exit 1; }
echo "ok: bad usage is refused with one line and exit status 2"

# Without sbatch the script says which package has it, and makes nothing.
mkdir "$tmp/bin"
for tool in realpath dirname mkdir; do ln -s "$(command -v "$tool")" "$tmp/bin/$tool"; done
status=0
PATH=$tmp/bin "$source_dir/cluster/slurm-sweep" --tasks 2 --out "$tmp/none" --batch "$batch" -- \
    "${sweep[@]}" 2>"$tmp/err.txt" || status=$?
[[ $status -eq 1 && ! -e $tmp/none ]] &&
    grep -qx ".*: sbatch is not installed (Debian package slurm-client); nothing was run" "$tmp/err.txt" ||
    { echo "FAIL: without sbatch: exit $status" >&2; cat "$tmp/err.txt" >&2; exit 1; }
echo "ok: a missing sbatch is named with its package"

# An --out that starts with a dash is a folder like any other, never an option of mkdir.
(cd "$tmp" && "$source_dir/cluster/slurm-sweep" --tasks 2 --out --help --batch "$batch" --wait -- \
    "${sweep[@]}" --ticks 40 >/dev/null)
cmp "$tmp/whole.csv" "$tmp/--help/summary.csv"
echo "ok: --out --help is the folder --help"

# --wait ends with the join job's own exit status: here a runner whose join ends with 3.
printf '#!/bin/bash\n[[ $1 == --experiment && $2 == */join-options ]] && exit 3\nexec %q "$@"\n' "$batch" >"$tmp/join-fails"
chmod +x "$tmp/join-fails"
status=0
"$source_dir/cluster/slurm-sweep" --tasks 1 --out "$tmp/failing" --batch "$tmp/join-fails" \
    --wait -- "${sweep[@]}" --ticks 1 || status=$?
[[ $status -eq 3 ]] || { echo "FAIL: --wait exited $status, not the join's 3" >&2; exit 1; }
echo "ok: --wait passes on the join's exit status"

# Long enough runs that task 2 is still running when it is cancelled.
long=(--world "$source_dir/assets/prostredi1.bmp" --sweep AntCount=100:200:50 --seeds 8 --ticks 30000)
"$batch" "${long[@]}" --quiet --summary "$tmp/long.csv"
submitted=$("$source_dir/cluster/slurm-sweep" --tasks 4 --out "$tmp/second" --batch "$batch" -- \
    "${long[@]}")
echo "$submitted"
array=$(sed -n 's/^array job \([0-9]*\):.*/\1/p' <<<"$submitted")
join=$(sed -n 's/^join job \([0-9]*\)$/\1/p' <<<"$submitted")
for ((i = 0; i < 300; i++)); do
    [[ $(squeue -h -j "${array}_2" -o %T 2>/dev/null) == RUNNING ]] && break
    sleep 0.1
done
[[ $(squeue -h -j "${array}_2" -o %T) == RUNNING ]] || { echo "FAIL: task 2 never ran" >&2; exit 1; }
scancel "${array}_2"
for ((i = 0; i < 600; i++)); do
    [[ -z $(squeue -h -j "$array" -o %i 2>/dev/null) ]] && break
    sleep 0.1
done
[[ ! -f $tmp/second/part-2.csv ]] || { echo "FAIL: the cancelled task left a part" >&2; exit 1; }
[[ -z $(find "$tmp/second" -name '.part-2.csv.*.tmp') ]] ||
    { echo "FAIL: the cancelled task left its temporary file" >&2; exit 1; }
scancel "$join"  # its dependency can no longer be met

"$source_dir/cluster/slurm-sweep" --tasks 4 --out "$tmp/second" --batch "$batch" --resume \
    --wait -- "${long[@]}" | tee "$tmp/resumed.txt"
grep -q "tasks 2 of 0-3" "$tmp/resumed.txt" || { echo "FAIL: resumed more than task 2" >&2; exit 1; }
cmp "$tmp/long.csv" "$tmp/second/summary.csv"
echo "ok: the resumed summary is the single-machine sweep's"
