#!/usr/bin/env bash
# The views follow a running program, as a screen reader sees them: the app
# on a private X server and its own accessibility bus, the stack view open,
# a counting program started at the calculator's own speed with real key
# events; the stack view's X field, read through AT-SPI every half second,
# must take at least three values within four seconds.
#   x_views_follow_run.sh APP CLI       (exit 77: a needed tool is missing)
set -uo pipefail
app=$1
cli=$2
for tool in Xvfb xdotool dbus-run-session; do command -v "$tool" >/dev/null || exit 77; done
[[ -x /usr/libexec/at-spi-bus-launcher ]] || exit 77
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || exit 77
. "$(dirname "$0")/x_session.sh"
x_session_start x_views_follow_run

# LBL A, 1, +, GTO A in the continuous memory, DEC, the stack view open.
cat >"$home/loop.txt" <<'LISTING'
000 -
001 - 43,22, A
002 -       1
003 -      40
004 -    22 A
LISTING
"$cli" --memory -p "$home/loop.txt" DEC >/dev/null || fail "vexlo-cli could not prepare the memory"
settings=$home/cfg/vexlo/settings.ini
sed -i '/^"Views Open"=/d' "$settings"
sed -i 's/^\[Software\\Marbleway\\Vexlo\\2.0\\View\]$/&\n"Views Open"=dword:00000001/' "$settings"
grep -q '^"Views Open"=dword:00000001' "$settings" || printf '[Software\\Marbleway\\Vexlo\\2.0\\View]\n"Views Open"=dword:00000001\n' >>"$settings"

cat >"$home/watch.py" <<'PY'
import sys, time, pyatspi
pid = int(sys.argv[1])
def find_app():
    for a in pyatspi.Registry.getDesktop(0):
        try:
            if a is not None and a.get_process_id() == pid: return a
        except Exception: pass
    return None
def find(node, name, role):
    try:
        if node.name == name and node.getRoleName() == role: return node
        for i in range(node.childCount):
            hit = find(node.getChildAtIndex(i), name, role)
            if hit is not None: return hit
    except Exception: pass
    return None
def text(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)
end = time.time() + 20
field = None
while field is None and time.time() < end:
    app = find_app()
    if app is not None: field = find(app, "X", "text")
    if field is None: time.sleep(0.3)
if field is None:
    print("no X field of a stack view on the accessibility bus"); sys.exit(1)
print("ready", flush=True)
sys.stdin.readline()          # the program has been started
seen = []
for _ in range(8):            # every half second for four seconds
    time.sleep(0.5)
    seen.append(text(field))
print("values:", seen)
print("passed" if len(set(seen)) >= 3 else "failed", flush=True)
PY

export HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR DISPLAY
timeout -k 5 100 dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    sleep 1
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" >"$HOME/app.log" 2>&1 &
    app=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid $app --name "^Vexlo$" | head -1)
    [[ -n $window ]] || { echo "x_views_follow_run: no window" >&2; kill $app $launcher; exit 1; }
    coproc watch { /usr/bin/python3 "$HOME/watch.py" $app; }
    read -r -t 60 line <&"${watch[0]}"
    [[ $line == ready ]] || { echo "x_views_follow_run: $line" >&2; kill $app $launcher; exit 1; }
    xdotool windowactivate --sync $window 2>/dev/null || xdotool windowfocus --sync $window
    sleep 0.3
    xdotool key F2 g a          # ON (the calculator starts off), GSB A
    echo started >&"${watch[1]}"
    # Read up to the verdict, not to the end of the pipe: a helper the
    # accessibility bus started may hold it open.
    result=1
    while read -r -t 30 line <&"${watch[0]}"; do
        echo "x_views_follow_run: $line"
        case $line in passed) result=0; break ;; failed) break ;; esac
    done
    kill $app $launcher $watch_PID 2>/dev/null
    exit $result
' views "$app"
