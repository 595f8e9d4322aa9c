#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# spdx_test.sh SOURCE_DIR
# Every source file and script under version control carries the licence line near its
# top; lists each one that does not.
set -u
source=$1
line='SPDX-License-Identifier: GPL-3.0-or-later'
if ! command -v git >/dev/null 2>&1 || ! git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    echo "not a git checkout, or git is not installed: no file list"
    exit 77
fi
# Sources by name, and every executable file: the scripts.
list() {
    git -C "$source" -c core.quotePath=false ls-files -- '*.h' '*.h.in' '*.cpp' '*.inc' '*.js' '*.html' '*.py' '*.sh' \
        '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt' 'Makefile' 'scripts/*' &&
        git -C "$source" -c core.quotePath=false ls-files -s | sed -n 's/^100755 [0-9a-f]* [0-9]*\t//p'
}
files=$(list) || { echo "FAIL: git ls-files"; exit 1; }
[ -n "$files" ] || { echo "FAIL: git lists no source files"; exit 1; }
missing=0 total=0
while IFS= read -r f; do
    # Deleted in the working tree but still in the index: nothing to read.
    [ -f "$source/$f" ] || continue
    total=$((total + 1))
    if ! head -n 5 "$source/$f" | grep -qF "$line"; then
        echo "no licence line: $f"
        missing=$((missing + 1))
    fi
done <<EOF_FILES
$(printf '%s\n' "$files" | sort -u)
EOF_FILES
echo "$missing of $total files lack '$line' in their first 5 lines"
[ $missing -eq 0 ]
