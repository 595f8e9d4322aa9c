#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# window_manager_test.sh PROGRAM WORLD MANAGER
# The window on an X server under a window manager (openbox, icewm): its frame at
# (305, 115), a fixed size, close and minimise offered but not maximise or resize, and an
# icon.
set -u
program=$1 world=$2 manager=$3
for tool in Xvfb "$manager" xwininfo xprop xdpyinfo xlogo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (Debian: xvfb, $manager, x11-utils, x11-apps)"
        exit 77
    fi
done
tmp=$(mktemp -d) || exit 1
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
# Waits up to ten seconds for a command to succeed.
wait_for() {
    i=0
    until "$@" >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -le 100 ] || return 1
        sleep 0.1
    done
}

# A display number of the server's own choosing, so that parallel runs do not collide.
# -noreset: by default the server starts itself again whenever its last client leaves (the
# xdpyinfo below), and a client connecting meanwhile is turned away.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids="$!"
wait_for test -s "$tmp/display" || { echo "FAIL: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
DISPLAY=:$(head -n 1 "$tmp/display")
export DISPLAY
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# A loaded machine can take seconds before the server answers.
wait_for xdpyinfo || wait_for xdpyinfo || wait_for xdpyinfo ||
    { echo "FAIL: Xvfb on $DISPLAY does not answer"; cat "$tmp/xvfb.log"; exit 1; }

# Its own settings only, none of the machine's user. A manager that ends before it manages
# the screen is started again, up to three times.
managed() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
running() { kill -0 "$1" 2>/dev/null; }
started=no
for attempt in 1 2 3; do
    HOME=$tmp "$manager" >>"$tmp/manager.log" 2>&1 &
    wm=$!
    pids="$wm $pids"
    for _ in 1 2 3; do
        wait_for managed && { started=yes; break; }
        running "$wm" || break
    done
    [ $started = no ] || break
done
[ $started = yes ] || { echo "FAIL: $manager did not start"; cat "$tmp/manager.log"; exit 1; }

window_id() { xwininfo -name "$1" 2>/dev/null | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p'; }
framed() {
    id=$(window_id "$1")
    [ -n "$id" ] && xprop -id "$id" _NET_FRAME_EXTENTS | grep -q "="
}
# A manager that has announced itself may still be busy (openbox builds a font cache of its
# own when the system's is out of date) and never frames a window mapped meanwhile: a probe
# window, mapped again until one is framed, shows when it is ready.
ready=no
for attempt in 1 2 3 4 5 6; do
    xlogo -title sotrilka-probe >/dev/null 2>&1 &
    probe=$!
    wait_for framed sotrilka-probe && ready=yes
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    [ $ready = no ] || break
done
[ $ready = yes ] || { echo "FAIL: $manager frames no window"; cat "$tmp/manager.log"; exit 1; }

cp "$world" "$tmp/prostredi1.bmp"
(cd "$tmp" && exec "$program") >"$tmp/program.log" 2>&1 &
pids="$! $pids"
wait_for framed Sotrilka || { echo "FAIL: no framed window"; cat "$tmp/program.log"; exit 1; }
sleep 0.5  # the window manager's first placement settles
id=$(window_id Sotrilka)

info=$(xwininfo -id "$id")
x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
width=$(echo "$info" | sed -n 's/.*Width: *//p')
extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
left=$(echo "$extents" | cut -d, -f1 | tr -d ' ')
top=$(echo "$extents" | cut -d, -f3 | tr -d ' ')
echo "client at ($x, $y), frame extents $extents"
[ "$top" -gt 0 ] || fail "the window manager drew no title bar: extents $extents"
[ "$((x - left))" -eq 305 ] && [ "$((y - top))" -eq 115 ] ||
    fail "frame at ($((x - left)), $((y - top))), not (305, 115)"
[ "$width" -eq 625 ] || fail "client area $width pixels wide, not 625"

hints=$(xprop -id "$id" WM_NORMAL_HINTS)
min=$(echo "$hints" | sed -n 's/.*minimum size: //p')
max=$(echo "$hints" | sed -n 's/.*maximum size: //p')
[ -n "$min" ] && [ "$min" = "$max" ] || fail "not of fixed size: minimum '$min', maximum '$max'"

actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
echo "$actions"
for action in CLOSE MINIMIZE; do
    echo "$actions" | grep -q "_NET_WM_ACTION_$action\b" || fail "$action is not offered"
done
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    echo "$actions" | grep -q "_NET_WM_ACTION_$action\b" && fail "$action is offered"
done

# An icon for the title bar and the task bar.
xprop -id "$id" _NET_WM_ICON | grep -q "_NET_WM_ICON(CARDINAL)" || fail "the window has no icon"

exit $failed
