#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built lab on a virtual X server, clicks its Start button with a synthetic
# mouse click and checks that the view changes; the window has an icon, and at maximum speed,
# stopped, the lab sits idle. Exit 77 (skipped) without Xvfb, xdotool or xprop.
# Usage: lab_under_x_test.sh LAB WORLD
set -eu
lab=$1
world=$2
for tool in Xvfb xdotool xwd xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
server=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# A display of our own: the server picks a free number and tells it.
# -noreset: by default the server starts itself again whenever its last client leaves (the
# xdpyinfo below), and a client connecting meanwhile is turned away.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(cat "$work/display")
[ -n "$display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"
# A loaded machine can take seconds before the server answers.
ready=no
for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && { ready=yes; break; }; sleep 0.1; done
[ "$ready" = yes ] || { echo "FAIL: Xvfb on $DISPLAY does not answer"; cat "$work/xvfb.log"; exit 1; }
# A settings folder of its own, so that no remembered geometry moves the toolbar.
QT_QPA_PLATFORM=xcb HOME=$work XDG_CONFIG_HOME=$work/config LANGUAGE=en LC_ALL=C.UTF-8 "$lab" "$world" \
    >"$work/lab.log" 2>&1 &
app=$!
# The window shows in a tenth of a second on an idle machine; a machine running the whole
# suite at once has taken more than twenty.
window=""
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name "Sotrilka lab" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "FAIL: no lab window appeared"
    cat "$work/lab.log"
    # What there was instead: the lab's state and the windows the server holds.
    ps -o pid,stat,etime,time,wchan:32,args -p "$app" || echo "the lab is gone"
    xwininfo -root -tree | grep -v '^ *$' | head -n 40
    exit 1
fi
sleep 1
snapshot() { xwd -root -silent | md5sum; }
# Stopped, the picture settles once the window is laid out and then stays.
before=$(snapshot)
settled=no
for _ in $(seq 20); do
    sleep 0.5
    now=$(snapshot)
    if [ "$now" = "$before" ]; then settled=yes; break; fi
    before=$now
done
[ "$settled" = yes ] || { echo "FAIL: the view keeps changing while stopped"; exit 1; }
# Start is the first button of the toolbar, under the menu bar.
xdotool mousemove --window "$window" 28 38 click 1
sleep 1.5
after=$(snapshot)
if [ "$after" = "$before" ]; then
    echo "FAIL: the view did not change after clicking Start"
    cat "$work/lab.log"
    exit 1
fi
echo "the view changed after the click on Start"
# An icon for the title bar and the task bar.
xprop -id "$window" _NET_WM_ICON | grep -q "_NET_WM_ICON(CARDINAL)" ||
    { echo "FAIL: the lab window has no icon"; exit 1; }
echo "the window has an icon"
# Maximum speed (M), then stopped (Space): no core kept busy while it shows "Stopped".
xdotool key --window "$window" m
sleep 1
xdotool key --window "$window" space
sleep 1
# The keys reached it: stopped, the view stays.
first=$(snapshot)
sleep 1
[ "$(snapshot)" = "$first" ] || { echo "FAIL: the lab still runs after M and Space"; exit 1; }
cpu() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
before=$(cpu)
sleep 5
after=$(cpu)
ticks=$(getconf CLK_TCK)
# Below 1 % of a core across 5 s: fewer than 5 % of a second's clock ticks.
if [ $((after - before)) -ge $((ticks * 5 / 100)) ]; then
    echo "FAIL: stopped from maximum speed, the lab used $((after - before)) of $((ticks * 5)) clock ticks"
    exit 1
fi
echo "stopped from maximum speed, the lab is idle ($((after - before)) clock ticks in 5 s)"
