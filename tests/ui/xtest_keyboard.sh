#!/bin/bash
# The PC keyboard under a real X server, by hand: starts the desktop app in a
# private Xvfb with a German keyboard layout and a throw-away home, types
# through XTEST (xdotool without --window, as a person types) and checks the
# calculator's X afterwards with vexlo-cli on the app's continuous memory.
#
#   ON, DEC, "1" held for 1.2 s (the server's auto-repeat runs), Alt+F,
#   Escape, "2", Enter, "3", "+"   ->   X = 15
#
# Usage: tests/ui/xtest_keyboard.sh [BUILD_DIR] [SCREENSHOT.png]
# Needs: xvfb xdotool x11-xkb-utils (setxkbmap); imagemagick for the screenshot.
set -euo pipefail
build=${1:-build}
shot=${2:-}
for tool in Xvfb xdotool setxkbmap; do
    command -v $tool >/dev/null || { echo "xtest_keyboard: $tool missing" >&2; exit 2; }
done
T=$(mktemp -d)
mkdir -p "$T/run" && chmod 700 "$T/run"
d=:$((600 + RANDOM % 300))
Xvfb $d -screen 0 1024x768x24 -ardelay 500 -arinterval 40 >/dev/null 2>&1 &
xp=$!
cleanup() { [[ -n ${ap:-} ]] && kill $ap 2>/dev/null; kill $xp 2>/dev/null; rm -rf "$T"; }
trap cleanup EXIT
export DISPLAY=$d HOME=$T XDG_CONFIG_HOME=$T/cfg XDG_RUNTIME_DIR=$T/run
sleep 1
setxkbmap de
"$build/app/vexlo" >"$T/app.log" 2>&1 &
ap=$!
w=""
for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --pid $ap 2>/dev/null | head -1) || true
    [[ -n $w ]] && break
    sleep 0.2
done
[[ -n $w ]] || { echo "xtest_keyboard: no window" >&2; cat "$T/app.log" >&2; exit 1; }
sleep 1
xdotool windowfocus --sync "$w"
type_keys() { xdotool key --delay 120 "$@"; sleep 0.3; }

type_keys F2 j                        # ON, DEC
xdotool keydown 1; sleep 1.2; xdotool keyup 1; sleep 0.3
type_keys alt+f; type_keys Escape     # the File menu, opened and closed
type_keys 2 Return 3 plus             # "+" is a key of its own on this layout
sleep 0.5
[[ -n $shot ]] && command -v import >/dev/null && import -window "$w" "$shot"
type_keys ctrl+q                      # Exit: the memory is saved
for _ in $(seq 1 50); do kill -0 $ap 2>/dev/null || break; sleep 0.1; done
ap=""
x=$("$build/cli/vexlo-cli" --memory --json | sed -n 's/^ *"x": "\(.*\)",$/\1/p')
echo "X = $x"
[[ $x == "15 d" ]]
