#!/usr/bin/env bash
# Help on a real X server when the desktop cannot open documents, typed at
# through XTEST: Help > Help Contents shows a message within 3 s, both when
# xdg-open fails (no program for the document) and when there is no opener
# at all.
#   x_help_check.sh VEXLO
# Needs Xvfb and xdotool, and the user guide built next to VEXLO; exits 77
# (skipped) without them. Runs in a private display with a throw-away home:
# no real settings are touched.
set -u
app=${1:?usage: x_help_check.sh VEXLO}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "x_help_check: $tool missing, skipped"; exit 77; }
done
[[ -f $(dirname "$app")/vexlo-guide.html ]] || { echo "x_help_check: no guide next to $app, skipped"; exit 77; }

. "$(dirname "$0")/x_session.sh"
x_session_start x_help_check

# The app with a PATH of its own: one that holds only the given opener.
bin=$home/bin
mkdir -p "$bin"
printf '#!/bin/sh\nexec env PATH="%s" "%s" "$@"\n' "$bin" "$app" >"$home/vexlo"
chmod +x "$home/vexlo"

windows() { xdotool search --onlyvisible --pid "$appPid" 2>/dev/null | wc -l; }
for opener in failing none; do
    rm -f "$bin/xdg-open"
    if [[ $opener == failing ]]; then
        # As xdg-open ends when it finds no program for the document.
        printf '#!/bin/sh\nexit 3\n' >"$bin/xdg-open"
        chmod +x "$bin/xdg-open"
    fi
    x_app_start "$home/vexlo"
    xdotool key alt+h
    sleep 0.3
    xdotool key h
    shown=""
    for _ in $(seq 1 30); do
        (($(windows) == 2)) && { shown=yes; break; }
        sleep 0.1
    done
    [[ -n $shown ]] || { cat "$home/app.log" >&2; fail "no message within 3 s with the $opener opener"; }
    xdotool key Return   # OK
    for _ in $(seq 1 50); do (($(windows) == 1)) && break; sleep 0.1; done
    (($(windows) == 1)) || fail "the message did not close"
    x_app_quit
done
echo "x_help_check: passed"
