#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cluster/parallel-sweep on this machine: 24 runs in 4 tasks joined into the bytes of the sweep
# run whole, and a sweep of a region and the patches with quoted conditions too; then a run
# with one task killed while it runs, resumed, to the same bytes.
# usage: parallel_sweep_test.sh SOURCE-DIR SOTRILKA_BATCH
set -euo pipefail
source_dir=$1
batch=$2
command -v parallel >/dev/null 2>&1 || { echo "FAIL: GNU parallel is not installed" >&2; exit 1; }
tmp=$(mktemp -d /tmp/sotrilka-parallel.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
script=$source_dir/cluster/parallel-sweep

# A world whose name has a tab, a letter outside ASCII and braces, under the C locale: the
# command reaches each task word for word.
world=$tmp/$'w\t\xc5\xbe{}{.}.bmp'
cp "$source_dir/assets/prostredi1.bmp" "$world"
export LC_ALL=C
sweep=(--world "$world" --sweep AntCount=10:30:10 --seeds 8)
"$batch" "${sweep[@]}" --ticks 40 --quiet --summary "$tmp/whole.csv"
"$script" --tasks 4 --out "$tmp/first" --batch "$batch" -- "${sweep[@]}" --ticks 40
cmp "$tmp/whole.csv" "$tmp/first/summary.csv"
echo "ok: the joined summary is the single-machine sweep's"

# Usage errors, before anything runs: a shard cannot write what needs the whole sweep.
for bad in "--tasks 0" "--tasks 99999999999999999999" "--tasks 2 --jobs banana" \
    "--tasks 2 -- --aggregate $tmp/a.csv" "--tasks 2 -- --sweep-plot $tmp/p.png" \
    "--tasks 2 -- --series $tmp/s.csv"; do
    read -ra words <<<"$bad"
    [[ ${words[*]} == *--\ * ]] || words+=(--)
    status=0
    "$script" --out "$tmp/refused" --batch "$batch" "${words[@]}" "${sweep[@]}" 2>"$tmp/err.txt" ||
        status=$?
    [[ $status -eq 2 && $(wc -l <"$tmp/err.txt") -eq 1 ]] ||
        { echo "FAIL: $bad exited $status" >&2; cat "$tmp/err.txt" >&2; exit 1; }
done
[[ ! -e $tmp/refused ]] || { echo "FAIL: a refused sweep made its folder" >&2; exit 1; }
# An --out that is a file: one line, nothing run.
: >"$tmp/a-file"
status=0
"$script" --tasks 2 --out "$tmp/a-file" --batch "$batch" -- "${sweep[@]}" 2>"$tmp/err.txt" || status=$?
[[ $status -eq 2 && $(wc -l <"$tmp/err.txt") -eq 1 ]] &&
    grep -qx ".*: --out $tmp/a-file is not a folder; nothing was run" "$tmp/err.txt" ||
    { echo "FAIL: --out a file exited $status" >&2; cat "$tmp/err.txt" >&2; exit 1; }
echo "ok: bad usage is refused with one line and exit status 2"

# An --out that starts with a dash is a folder like any other, never an option of mkdir.
(cd "$tmp" && "$script" --tasks 2 --out --help --batch "$batch" -- "${sweep[@]}" --ticks 40 >/dev/null)
cmp "$tmp/whole.csv" "$tmp/--help/summary.csv"
echo "ok: --out --help is the folder --help"

# More failed tasks than parallel's exit status counts (it stops at 101): all are counted.
# (The options check that comes before anything is submitted passes.)
printf '#!/bin/bash\nif [[ " $* " == *" --shard "* && " $* " != *" --check "* ]]; then exit 1; fi\nexec %q "$@"\n' \
    "$batch" >"$tmp/shards-fail"
chmod +x "$tmp/shards-fail"
status=0
"$script" --tasks 150 --out "$tmp/failing" --batch "$tmp/shards-fail" -- "${sweep[@]}" \
    2>"$tmp/err.txt" >/dev/null || status=$?
[[ $status -eq 1 ]] && grep -q ": 150 of the 150 tasks failed" "$tmp/err.txt" ||
    { echo "FAIL: 150 failed tasks: exit $status" >&2; cat "$tmp/err.txt" >&2; exit 1; }
echo "ok: every failed task is counted"

# Without GNU parallel the script says which package has it, and makes nothing.
mkdir "$tmp/bin"
for tool in realpath dirname mkdir; do ln -s "$(command -v "$tool")" "$tmp/bin/$tool"; done
status=0
PATH=$tmp/bin "$script" --tasks 2 --out "$tmp/none" --batch "$batch" -- "${sweep[@]}" \
    2>"$tmp/err.txt" || status=$?
[[ $status -eq 1 && ! -e $tmp/none ]] &&
    grep -qx ".*: parallel is not installed (Debian package parallel); nothing was run" "$tmp/err.txt" ||
    { echo "FAIL: without parallel: exit $status" >&2; cat "$tmp/err.txt" >&2; exit 1; }
echo "ok: a missing parallel is named with its package"

long=(--world "$source_dir/assets/prostredi1.bmp" --sweep AntCount=100:200:50 --seeds 8 --ticks 30000)
"$batch" "${long[@]}" --quiet --summary "$tmp/long.csv"
"$script" --tasks 4 --out "$tmp/second" --batch "$batch" -- "${long[@]}" \
    >"$tmp/second.txt" 2>&1 &
sweep_pid=$!
# The shard of task 2, by the part it writes (only this test's folder has that name).
task=""
for ((i = 0; i < 300; i++)); do
    task=$(pgrep -f -- "--summary $tmp/second/part-2.csv" || true)
    [[ -n $task ]] && break
    sleep 0.05
done
[[ -n $task ]] || { echo "FAIL: task 2 never ran" >&2; exit 1; }
kill "$task"
if wait "$sweep_pid"; then
    echo "FAIL: the sweep with a killed task succeeded" >&2
    cat "$tmp/second.txt" >&2
    exit 1
fi
grep -q "run again with --resume" "$tmp/second.txt"
[[ ! -f $tmp/second/part-2.csv && ! -f $tmp/second/summary.csv ]]

"$script" --tasks 4 --out "$tmp/second" --batch "$batch" --resume -- "${long[@]}" \
    2>&1 | tee "$tmp/resumed.txt"
grep -q ":::  *2$\|::: 2$" "$tmp/resumed.txt" || { echo "FAIL: resumed more than task 2" >&2; exit 1; }
cmp "$tmp/long.csv" "$tmp/second/summary.csv"
echo "ok: the resumed summary is the single-machine sweep's"

# Stop conditions and events: the joined summary and the aggregate of --join are the
# single-machine sweep's.
found=(--world "$source_dir/assets/prostredi1.bmp" --ticks 2000 --sweep AntCount=10,40 --seeds 3
    --until 'food<=99.9%food_start' --event 'first=food_delivered>=1')
"$batch" "${found[@]}" --quiet --summary "$tmp/found.csv" --aggregate "$tmp/found-mean.csv"
"$script" --tasks 4 --out "$tmp/found" --batch "$batch" -- "${found[@]}" >/dev/null 2>&1
cmp "$tmp/found.csv" "$tmp/found/summary.csv"
"$batch" --join "$tmp"/found/part-*.csv --summary "$tmp/found-joined.csv" \
    --aggregate "$tmp/found-joined-mean.csv"
cmp "$tmp/found-mean.csv" "$tmp/found-joined-mean.csv"
echo "ok: a sweep with --until and --event joins to the single-machine sweep"

# A region, the patches and conditions with spaces and parentheses, in a world whose name
# has both: every task gets them word for word, and the joined summary, with the region's
# and the patches' columns, and the aggregate of --join are the single-machine sweep's.
source "$source_dir/tests/cluster/areas_sweep.sh"
areas_sweep "$tmp" "$source_dir"
"$batch" "${areas[@]}" --quiet --summary "$tmp/areas.csv" --aggregate "$tmp/areas-mean.csv"
"$script" --tasks 3 --out "$tmp/areas out" --batch "$batch" -- "${areas[@]}" >/dev/null 2>&1
check_areas_summary "$tmp/areas.csv" "$tmp/areas out/summary.csv"
"$batch" --join "$tmp/areas out"/part-*.csv --summary "$tmp/areas-joined.csv" \
    --aggregate "$tmp/areas-joined-mean.csv"
cmp "$tmp/areas-mean.csv" "$tmp/areas-joined-mean.csv"
echo "ok: a sweep with --region, --patches and quoted conditions joins to the single-machine sweep"

# What every task would refuse is refused before anything is made.
status=0
"$script" --tasks 2 --out "$tmp/refused" --batch "$batch" -- \
    --world "$source_dir/assets/prostredi1.bmp" --until 'ants>3' 2>"$tmp/err.txt" || status=$?
[[ $status -eq 2 && ! -e $tmp/refused ]] && grep -q "unknown column 'ants'" "$tmp/err.txt" ||
    { echo "FAIL: a refused option: exit $status" >&2; cat "$tmp/err.txt" >&2; exit 1; }
# So is a world that no task could read.
status=0
"$script" --tasks 2 --out "$tmp/refused" --batch "$batch" -- \
    --world /nonexist.bmp --sweep AntCount=1,2 2>"$tmp/err.txt" || status=$?
[[ $status -eq 2 && ! -e $tmp/refused ]] &&
    grep -q "Cannot open file /nonexist.bmp: No such file or directory" "$tmp/err.txt" ||
    { echo "FAIL: a world no task reads: exit $status" >&2; cat "$tmp/err.txt" >&2; exit 1; }
echo "ok: options every task would refuse are refused before anything is made"
