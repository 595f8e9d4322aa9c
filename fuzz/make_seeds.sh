#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed corpora of the batch runner's readers from files the batch runner itself
# writes (and the malformed ones its tests use): corpus/{options,experiment,sidecar,summary,
# checkpoint}/.
#   fuzz/make_seeds.sh BUILD/batch/sotrilka_batch
# A summary seed is its sidecar, a NUL byte, then the summary (see fuzz/checks/checks.h).
set -eu
batch=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$here/corpus/picture/rgb24.bmp" w.bmp
cp "$here/corpus/picture/pal8.bmp" v.bmp
run() { "$batch" --quiet "$@" >/dev/null; }

for kind in options experiment sidecar summary checkpoint; do
    rm -rf "${here:?}/corpus/$kind"
    mkdir -p "$here/corpus/$kind"
done
summary_seed() {  # NAME SUMMARY [SIDECAR]
    { cat "${3:-$2.json}"; printf '\0'; cat "$2"; } >"$here/corpus/summary/$1"
}

# Sweeps of every shape the runner writes, each a summary part with its sidecar.
run --world w.bmp --ticks 20 --sweep AntCount=10:40:10 --seeds 3 --summary grid.csv
run --world w.bmp --world v.bmp --ticks 5 --sweep TurnPercent=0,5,20 --sweep AntCount=1,3 \
    --set GuardCount=3 --at 2:AntCount=4 --at 3:reset --seed 7 --summary two.csv
run --world w.bmp --ticks 5 --lite --stopped --seeds 4 --shard 1/3 --summary shard.csv
run --world w.bmp --ticks 6 --seeds 2 --stats-dir sd --stats-every 2 --summary sd.csv
run --world 'a,"b".bmp' --ticks 3 --seeds 2 --summary quoted.csv 2>/dev/null ||
    { cp w.bmp 'a,"b".bmp' && run --world 'a,"b".bmp' --ticks 3 --seeds 2 --summary quoted.csv; }
printf '%s\n' '# a small experiment' '--world w.bmp' '--ticks 4' '--sweep AntCount=2,4' \
    '--seeds 2' '--summary exp.csv' >exp.txt
run --experiment exp.txt
for part in grid two shard sd quoted exp; do
    summary_seed "$part" "$part.csv"
    cp "$part.csv.json" "$here/corpus/sidecar/$part.json"
done
cp sd/run_000001.csv.json "$here/corpus/sidecar/stats-dir-run.json"
run --world w.bmp --ticks 4 --stats single.csv
cp single.csv.json "$here/corpus/sidecar/single-stats.json"

# The malformed parts the join tests use: cut short, a stray run, a quote in a plain cell,
# a header of no run column, a changed seed.
head -c -5 grid.csv >cut.csv && summary_seed cut cut.csv grid.csv.json
{ cat shard.csv; sed -n 2p grid.csv; } >stray.csv && summary_seed stray stray.csv shard.csv.json
sed '3s/,full,/"",full,/' grid.csv >quote.csv && summary_seed quote quote.csv grid.csv.json
sed '1s/^run,/number,/' grid.csv >norun.csv && summary_seed norun norun.csv grid.csv.json
sed '2s/^0,w.bmp,full,0,/0,w.bmp,full,7,/' grid.csv >seed.csv && summary_seed seed seed.csv grid.csv.json
printf 'run,world\r\n0,"w\r\n.bmp"\r\n' >crlf.csv && summary_seed crlf crlf.csv grid.csv.json
printf '{"program": "full"}' >partial.json && summary_seed no-sidecar grid.csv partial.json
cp partial.json "$here/corpus/sidecar/partial.json"
printf '[1, 2]' >"$here/corpus/sidecar/array.json"
printf '{"program": "full", "shard": {"index": 3, "count": 2}' >"$here/corpus/sidecar/cut.json"

# Experiment files: the guide's (docs/researchers.md), one of every option, and the refusals the tests make.
cat >"$here/corpus/experiment/turn.txt" <<'END'
# Does a more wandering ant bring more food home?
--world prostredi1.bmp
--world crumbs.bmp
--ticks 10000
--sweep TurnPercent=0,5,10,20,40,80
--sweep AntCount=10,100
--seeds 8
--summary results/turn.csv
--aggregate results/turn-mean.csv
--sweep-plot results/turn.png
END
printf '\357\273\277--world w.bmp\r\n\t--ticks\t30 \r\n--set AntCount=5\n--at 3:load=v.bmp\n--at 4:ok\n--stopped\n--lite\n--seed 4294967295\n--state s.txt\n--trace t.txt\n--out o.png\n--stats st.csv\n--stats-every 3\n--plot p.png\n--frames fr\n--every 2\n--progress\n' \
    >"$here/corpus/experiment/single.txt"
printf -- '--world w.bmp\n--sweep NestRadius=5:50:5\n--seeds 3\n--jobs 2\n--shard 0/2\n--summary s.csv\n--stats-dir sd\n--resume\n--quiet\n' \
    >"$here/corpus/experiment/sweep.txt"
printf -- '--join a.csv\n--summary j.csv\n' >"$here/corpus/experiment/join.txt"
printf -- '--world w.bmp\n--experiment other.txt\n' >"$here/corpus/experiment/nested.txt"
printf -- '--world w.bmp\n--lite yes\n--ticks\n--bogus 1\n' >"$here/corpus/experiment/refused.txt"

# Command lines, arguments NUL-separated.
args() {  # NAME ARG...
    name=$1
    shift
    printf '%s\0' "$@" | head -c -1 >"$here/corpus/options/$name"
}
args single --world w.bmp --ticks 3000 --at 1000:AntCount=100 --at 2000:ok --out o.bmp
args plot --world w.bmp --ticks 5000 --set AntCount=255 --set GuardCount=100 --plot p.png
args frames --world w.bmp --ticks 3000 --frames frames --every 5 --stats s.csv --stats-every 7
args sweep --world w.bmp --ticks 20000 --sweep AntCount=50:250:50 --sweep TurnPercent=0:30:10 \
    --seeds 10 --summary sweep.csv --aggregate m.csv --sweep-plot p.png --y food_taken
args shard --world w.bmp --world v.bmp --sweep AntCount=10,20 --shard 1/4 --jobs 3 \
    --stats-dir sd --summary s.csv --resume --progress
args join --join a.csv b.csv c.csv --summary j.csv --quiet
args experiment --experiment e.txt --jobs 4 --shard 0/2
args stopped --world w.bmp --lite --stopped --seed 12 --state s.txt --trace t.txt --at 0:start \
    --at 5:stop --at 6:reset --at 7:load=v.bmp
args refused --world w.bmp --sweep AntCount=40:10:5 --set Nothing=1 --ticks -1
args help --help
args version --version

# Checkpoints of small worlds: full and ants only, with controls and a picture still to come.
run --world w.bmp --ticks 30 --at 10:save="$here/corpus/checkpoint/full" --at 20:load=v.bmp
run --world v.bmp --ticks 12 --lite --stopped --set AntCount=3 --at 0:save="$here/corpus/checkpoint/start" \
    --at 4:start --at 6:paint=food@0,0,2,2
run --world w.bmp --ticks 40 --set PredatorCount=20 --at 40:save="$here/corpus/checkpoint/end"
# Saves still to come, at the saved tick and after it.
run --world w.bmp --ticks 12 --at 5:save="$here/corpus/checkpoint/saves" --at 5:save=again \
    --at 9:save=later
