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

. "$(dirname "$0")/x_session.sh"
# Keys held down repeat after 500 ms, 25 times a second.
x_session_start xtest_keyboard -ardelay 500 -arinterval 40
setxkbmap de || fail "no German layout"
x_app_start "$app"

# Waits until the app shows n windows (an open menu is one).
windows() { xdotool search --onlyvisible --pid "$appPid" 2>/dev/null | wc -l; }
wait_windows() {
    for _ in $(seq 1 100); do (($(windows) == $1)) && return 0; sleep 0.1; done
    fail "expected $1 windows, see $(windows)"
}

xdotool key --delay 150 F2 j                  # ON, DEC
xdotool keydown 1; sleep 1.2; xdotool keyup 1
sleep 0.3
xdotool key alt+f; wait_windows 2             # the File menu opens
xdotool key Escape; wait_windows 1            # and closes
xdotool key --delay 150 2 Return 3 plus       # "+" has a key of its own here
sleep 0.5
if [[ -n $shot ]] && command -v import >/dev/null; then import -window "$window" "$shot"; fi
x_app_quit                                    # Exit saves the memory

x=$("$cli" --memory --json | sed -n 's/^ *"x": "\(.*\)",$/\1/p')
[[ $x == "15 d" ]] || { cat "$home/app.log" >&2; fail "X is '$x', not 15 d"; }
echo "xtest_keyboard: passed (X = $x)"
