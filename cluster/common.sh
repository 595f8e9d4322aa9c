# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the sweep scripts: finding the batch runner, and the commands of one shard and
# of the join. Sourced, not run.

# The batch runner: --batch FILE, else the one built beside this checkout, else on PATH.
find_batch() {
    local given=$1 here
    if [[ -n $given ]]; then
        [[ -x $given ]] || { echo "$0: --batch $given is not an executable file" >&2; exit 2; }
        realpath "$given"
        return
    fi
    here=$(dirname "$(realpath "$0")")
    if [[ -x $here/../build/batch/sotrilka_batch ]]; then
        realpath "$here/../build/batch/sotrilka_batch"
    elif command -v sotrilka_batch >/dev/null 2>&1; then
        command -v sotrilka_batch
    else
        echo "$0: no sotrilka_batch beside this checkout or on PATH; give --batch FILE" >&2
        exit 2
    fi
}

# A command as one line that a shell reads back as the same words.
quoted() {
    local out="" word
    for word in "$@"; do out+="$(printf '%q' "$word") "; done
    printf '%s' "${out% }"
}

# Parts that are there whole: a part is written whole or not at all, and its sidecar after it.
part_done() {
    [[ -f $1/part-$2.csv && -f $1/part-$2.csv.json ]]
}
