#!/usr/bin/env bash
# The PC keyboard on a real X server, typed at through XTEST (xdotool
# without --window, as a person types) on a German keyboard layout:
#   ON, DEC, "1" held for 1.2 s (the server's auto-repeat runs), Alt+F,
#   Escape, "2", Enter, "3", "+"   ->   X = 15 in DEC
# which the continuous memory holds after Ctrl+Q; vexlo-cli reads it back.
#   xtest_keyboard.sh VEXLO VEXLO_CLI [SCREENSHOT.png]
# Needs Xvfb, xdotool and setxkbmap; exits 77 (skipped) without them. Runs in
# a private display with a throw-away home: no real settings are touched.
set -u
app=${1:?usage: xtest_keyboard.sh VEXLO VEXLO_CLI [SCREENSHOT.png]}
cli=${2:?usage: xtest_keyboard.sh VEXLO VEXLO_CLI [SCREENSHOT.png]}
shot=${3:-}
for tool in Xvfb xdotool setxkbmap; do
    command -v "$tool" >/dev/null || { echo "xtest_keyboard: $tool missing, skipped"; exit 77; }
done

home=$(mktemp -d)
mkdir -p "$home/run" && chmod 700 "$home/run"
# The server picks a free display and names it when it is ready; keys held
# down repeat after 500 ms, 25 times a second.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ardelay 500 -arinterval 40 3>"$home/display" >/dev/null 2>&1 &
xvfb=$!
appPid=""
cleanup() {
    [[ -n $appPid ]] && kill "$appPid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
for _ in $(seq 1 100); do [[ -s $home/display ]] && break; sleep 0.1; done
[[ -s $home/display ]] || { echo "xtest_keyboard: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$home/display") HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run
export QT_QPA_PLATFORM=xcb
setxkbmap de || { echo "xtest_keyboard: no German layout" >&2; exit 1; }

"$app" >"$home/app.log" 2>&1 &
appPid=$!
windows() { xdotool search --onlyvisible --pid "$appPid" 2>/dev/null | wc -l; }
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --pid "$appPid" 2>/dev/null | head -1)
    [[ -n $window ]] && break
    sleep 0.2
done
[[ -n $window ]] || { echo "xtest_keyboard: no window; the app said:" >&2; cat "$home/app.log" >&2; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$window"
# Waits until the app shows n windows (a menu is one).
wait_windows() {
    for _ in $(seq 1 100); do (($(windows) == $1)) && return 0; sleep 0.1; done
    echo "xtest_keyboard: expected $1 windows, see $(windows)" >&2
    exit 1
}

xdotool key --delay 150 F2 j                  # ON, DEC
xdotool keydown 1; sleep 1.2; xdotool keyup 1
sleep 0.3
xdotool key alt+f; wait_windows 2             # the File menu opens
xdotool key Escape; wait_windows 1            # and closes
xdotool key --delay 150 2 Return 3 plus       # "+" has a key of its own here
sleep 0.5
if [[ -n $shot ]] && command -v import >/dev/null; then import -window "$window" "$shot"; fi
xdotool key ctrl+q                            # Exit saves the memory
for _ in $(seq 1 100); do kill -0 "$appPid" 2>/dev/null || break; sleep 0.1; done
appPid=""

x=$("$cli" --memory --json | sed -n 's/^ *"x": "\(.*\)",$/\1/p')
echo "X = $x"
[[ $x == "15 d" ]] || { echo "xtest_keyboard: X should be 15 d; the app said:" >&2; cat "$home/app.log" >&2; exit 1; }
