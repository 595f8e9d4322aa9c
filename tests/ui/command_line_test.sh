#!/bin/sh
# command_line_test.sh PROGRAM NAME VERSION
# --help and --version are answered without a display and without starting the window;
# anything else still goes to the window, which cannot start without a display.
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

# Only the exact words count: a near miss starts the window, which fails here.
"$program" --versions >"$tmp/out" 2>"$tmp/err"
status=$?
[ $status -ne 0 ] || fail "--versions exited with 0 without a display"
[ ! -s "$tmp/out" ] || fail "--versions printed '$(cat "$tmp/out")'"

exit $failed
