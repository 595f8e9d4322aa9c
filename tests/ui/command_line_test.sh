#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# command_line_test.sh PROGRAM NAME VERSION
# --help and --version are answered without a display and without starting the window;
# anything else is refused with the usage on stderr and exit 2, before the window starts.
set -u
program=$1 name=$2 version=$3
# The X11 platform with no display: the window part aborts at once if it is reached.
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
ulimit -c 0
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

"$program" --version >"$tmp/out" 2>"$tmp/err"
status=$?
[ $status -eq 0 ] || fail "--version exited with $status"
[ "$(cat "$tmp/out")" = "$name $version" ] || fail "--version printed '$(cat "$tmp/out")'"
[ ! -s "$tmp/err" ] || fail "--version wrote to stderr: $(cat "$tmp/err")"

"$program" --help >"$tmp/out" 2>"$tmp/err"
status=$?
[ $status -eq 0 ] || fail "--help exited with $status"
grep -q "^Usage: $name " "$tmp/out" || fail "--help has no usage line"
grep -q "prostredi1.bmp" "$tmp/out" || fail "--help does not name prostredi1.bmp"
grep -q "no other options" "$tmp/out" || fail "--help does not say it takes no other options"
[ ! -s "$tmp/err" ] || fail "--help wrote to stderr: $(cat "$tmp/err")"
cp "$tmp/out" "$tmp/help"

# Only the exact words count; nothing else reaches the window, which would fail here.
for args in --versions -h -platform "prostredi1.bmp" "--help --version" "--version x"; do
    # shellcheck disable=SC2086
    "$program" $args >"$tmp/out" 2>"$tmp/err"
    status=$?
    [ $status -eq 2 ] || fail "'$args' exited with $status, not 2"
    [ ! -s "$tmp/out" ] || fail "'$args' printed on stdout: $(cat "$tmp/out")"
    head -n 1 "$tmp/err" | grep -q "^$name: " || fail "'$args': no message naming the program"
    # Then a blank line and the usage, as --help prints it.
    tail -n +3 "$tmp/err" | cmp -s - "$tmp/help" || fail "'$args': stderr lacks the usage"
done
"$program" --versions 2>"$tmp/err"
head -n 1 "$tmp/err" | grep -q "unknown option '--versions'" ||
    fail "--versions is not named as an unknown option: $(head -n 1 "$tmp/err")"

exit $failed
