# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the sweep scripts: finding the batch runner, and the commands of one shard and
# of the join. Sourced, not run.

# The batch runner: --batch FILE, else the one built beside this checkout, else on PATH.
find_batch() {
    local given=$1 here
    if [[ -n $given ]]; then
        [[ -x $given ]] || { echo "$0: --batch $given is not an executable file" >&2; exit 2; }
        realpath -- "$given"
        return
    fi
    here=$(dirname -- "$(realpath -- "$0")")
    if [[ -x $here/../build/batch/sotrilka_batch ]]; then
        realpath -- "$here/../build/batch/sotrilka_batch"
    elif command -v sotrilka_batch >/dev/null 2>&1; then
        command -v sotrilka_batch
    else
        echo "$0: no sotrilka_batch beside this checkout or on PATH; give --batch FILE" >&2
        exit 2
    fi
}

# A command as one line that a POSIX shell reads back as the same words, whatever the
# locale: words of plain characters as they are, others in single quotes, a quote in them
# as '\''. (printf %q can give $'...', which /bin/sh does not read.)
quoted() {
    local out="" word q="'"
    for word in "$@"; do
        if [[ $word =~ ^[A-Za-z0-9_./:=+,@%-]+$ ]]; then
            out+="$word "
        else
            out+="'${word//$q/$q\\$q$q}' "
        fi
    done
    printf '%s' "${out% }"
}

# A command the script needs, or a message naming the Debian package that has it (exit 1),
# before anything is made.
need_command() {
    command -v "$1" >/dev/null 2>&1 && return
    echo "$0: $1 is not installed (Debian package $2); nothing was run" >&2
    exit 1
}

# The output folder made (a name starting with a dash is a folder too, never an option),
# and its absolute path printed; a name that is no folder, or one that cannot be made, is
# refused with one line.
make_out() {
    local why
    if [[ -e $1 && ! -d $1 ]]; then
        echo "$0: --out $1 is not a folder; nothing was run" >&2
        exit 2
    fi
    if ! why=$(mkdir -p -- "$1" 2>&1); then
        echo "$0: --out $1 cannot be made (${why##*: }); nothing was run" >&2
        exit 1
    fi
    realpath -- "$1"
}

# The number of tasks: a whole number 1..100000, else a usage error.
check_tasks() {
    if ! [[ $1 =~ ^[1-9][0-9]{0,5}$ ]] || ((10#$1 > 100000)); then
        echo "$0: --tasks needs a whole number 1..100000, got '$1'" >&2
        exit 2
    fi
}

# The options of the sweep, which each task runs a shard of: the script gives --shard and
# --summary, and a shard has too few runs for --aggregate and --sweep-plot.
check_sweep_options() {
    local word
    for word in "$@"; do
        case $word in
            --shard | --summary | --join | --resume)
                echo "$0: $word is given by this script; leave it out of the sweep's options" >&2
                exit 2 ;;
            --aggregate | --sweep-plot)
                echo "$0: $word needs every run of the sweep; a task runs only a shard of it" >&2
                exit 2 ;;
            --series)
                echo "$0: --series is one file, which every task would write over; leave it out (--stats-dir DIR keeps every run's counts)" >&2
                exit 2 ;;
        esac
    done
}

# What every task would refuse, refused before anything is made or submitted: the batch
# runner checks the options of task 0 as the task will give them (an experiment file's
# too) and reads its inputs (worlds, pictures to load). The message is its own; the exit
# status 2.
check_with_batch() {
    local batch=$1 tasks=$2 out=$3 message
    shift 3
    if ! message=$("$batch" "$@" --quiet --jobs 1 --shard "0/$tasks" --summary "$out/part-0.csv" \
        --check 2>&1); then
        echo "$0: every task would fail before it runs, so nothing was submitted:" >&2
        echo "$message" >&2
        exit 2
    fi
}

# Parts that are there whole: a part of a shard is written whole or not at all, and its
# sidecar after it. The one part of a single task is the whole sweep, which puts the rows it
# has finished in place as it goes: it is run again, and its --resume runs what is missing.
# usage: part_done DIR K TASKS
part_done() {
    [[ $3 -gt 1 && -f $1/part-$2.csv && -f $1/part-$2.csv.json ]]
}

# The join's options as an experiment file DIR/join-options, one part a line, so that a
# join of any number of parts fits in a command line: parts and summary named relative to
# DIR, as the experiment reads them. usage: write_join DIR TASKS
write_join() {
    local k
    {
        echo "# The join of the sweep's $2 parts into summary.csv."
        for ((k = 0; k < $2; k++)); do echo "--join part-$k.csv"; done
        echo "--summary summary.csv"
    } >"$1/join-options"
}

# Whole numbers, sorted, as Slurm's array ranges: 0-3,5,7-9.
ranges() {
    local out="" from="" last="" k
    for k in "$@"; do
        if [[ -n $last && $k -eq $((last + 1)) ]]; then
            last=$k
            continue
        fi
        [[ -n $from ]] && out+="${out:+,}$from$([[ $last -ne $from ]] && echo "-$last")"
        from=$k last=$k
    done
    [[ -n $from ]] && out+="${out:+,}$from$([[ $last -ne $from ]] && echo "-$last")"
    printf '%s' "$out"
}
