#!/usr/bin/env bash
# A menu shortcut given to a calculator key on a real X server, typed
# through XTEST: with Ctrl+Q assigned to the key 1 in the key map,
#   F2 (ON), J (DEC), Ctrl+Q   ->   the window stays, X = 1
# and File > Exit (Alt+F, X) still closes it; vexlo-cli reads X back from
# the continuous memory.
#   x_key_map_check.sh VEXLO VEXLO_CLI
# Needs Xvfb and xdotool; exits 77 (skipped) without them. Runs in a private
# display with a throw-away home: no real settings are touched.
set -u
app=${1:?usage: x_key_map_check.sh VEXLO VEXLO_CLI}
cli=${2:?usage: x_key_map_check.sh VEXLO VEXLO_CLI}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "x_key_map_check: $tool missing, skipped"; exit 77; }
done

. "$(dirname "$0")/x_session.sh"
x_session_start x_key_map_check
# Ctrl+Q (flags 11, virtual key 0x51) for the key 1.
mkdir -p "$XDG_CONFIG_HOME/vexlo"
printf '[Software\\Marbleway\\Vexlo\\2.0\\KeyCmdMap]\n"1"=dword:000b0051\n' >"$XDG_CONFIG_HOME/vexlo/settings.ini"
x_app_start "$app"

xdotool key --delay 150 F2 j ctrl+q
sleep 0.5
kill -0 "$appPid" 2>/dev/null || fail "Ctrl+Q closed the window instead of pressing 1"
xdotool key alt+f
sleep 0.4
xdotool key x
for _ in $(seq 1 100); do kill -0 "$appPid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$appPid" 2>/dev/null && fail "File > Exit did not close the window"
appPid=""

x=$("$cli" --memory --json | sed -n 's/^ *"x": "\(.*\)",$/\1/p')
[[ $x == "1 d" ]] || { cat "$home/app.log" >&2; fail "X is '$x', not 1 d"; }
echo "x_key_map_check: passed (X = $x)"
