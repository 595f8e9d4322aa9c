# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the cluster scripts' tests: a sweep that measures a region and the food patches
# and stops and times its runs on conditions with spaces and parentheses, in a world whose
# name has spaces and parentheses too; and the checks of its joined summary. Sourced.

# Sets `areas`, the sweep's options, with its world copied into DIR.
# usage: areas_sweep DIR SOURCE-DIR
areas_sweep() {
    cp "$2/assets/prostredi1.bmp" "$1/my world (1).bmp"
    areas=(--world "$1/my world (1).bmp" --ticks 1500 --sweep AntCount=20,120 --seeds 3
        --region 'river=280,150,80,40' --patches
        --until '(food@patch6 <= 95%) and tick > 100'
        --event 'crowd=ants@river >= 10 or (patches_empty >= 1)')
}

# The joined summary is the single-machine sweep's, byte for byte, with the columns of the
# region, the patches and the event, and runs stopped by the condition as it was given.
# usage: check_areas_summary WHOLE JOINED
check_areas_summary() {
    local header column
    cmp "$1" "$2"
    header=$(head -n 1 "$2")
    for column in food@river ants@river food@patch6 ants@patch6 patches_touched patches_empty \
        crowd touched@patch6 emptied@patch6; do
        [[ ,$header, == *,$column,* ]] ||
            { echo "FAIL: the joined summary has no column $column" >&2; exit 1; }
    done
    grep -q ',(food@patch6 <= 95%) and tick > 100,' "$2" ||
        { echo "FAIL: no run of the joined summary stopped by its condition" >&2; exit 1; }
}
