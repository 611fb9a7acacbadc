#!/usr/bin/env bash
# The desktop app on a real X server with the real X clipboard: typing
# 1 2 3 Enter and Ctrl+C puts "123" on the clipboard (and the primary
# selection); "-45" put on the clipboard by another program, Ctrl+V and
# Enter leave X = -45, which the continuous memory then holds.
#   x_clipboard_check.sh VEXLO VEXLO_CLI
# Needs Xvfb, xdotool and xclip; exits 77 (skipped) without them. Runs in a
# private display with a throw-away home: no real settings are touched.
set -u
app=${1:?usage: x_clipboard_check.sh VEXLO VEXLO_CLI}
cli=${2:?usage: x_clipboard_check.sh VEXLO VEXLO_CLI}
for tool in Xvfb xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "x_clipboard_check: $tool missing, skipped"; exit 77; }
done

. "$(dirname "$0")/x_session.sh"
x_session_start x_clipboard_check

# Polls a command until its output is the expected text (20 s at most).
expect_output() {
    local expected=$1 got=""
    shift
    for _ in $(seq 1 100); do
        got=$("$@" 2>/dev/null) && [[ $got == "$expected" ]] && return 0
        sleep 0.2
    done
    fail "expected '$expected' from '$*', got '$got'"
}

x_app_start "$app"

# F2 is ON, J is DEC in the factory key map.
xdotool key --delay 60 F2 j 1 2 3 Return ctrl+c
expect_output "123" xclip -o -selection clipboard
expect_output "123" xclip -o -selection primary
expect_output "text/plain" sh -c "xclip -o -selection clipboard -t TARGETS | grep -x text/plain"

# xclip stays behind to serve the text; it ends with the X server.
printf -- "-45" | xclip -selection clipboard -i 2>/dev/null
expect_output "-45" xclip -o -selection clipboard
xdotool key --delay 60 ctrl+v Return
sleep 0.5
# Ctrl+Q closes the window, which saves the continuous memory.
x_app_quit

report=$("$cli" --memory --json) || fail "vexlo-cli --memory failed"
grep -q '"x": "-45 d"' <<<"$report" || fail "X is not -45: $report"
grep -q '"y": "-45 d"' <<<"$report" || fail "Y is not -45 (ENTER after the paste): $report"
grep -q '"z": "123 d"' <<<"$report" || fail "Z is not 123: $report"
echo "x_clipboard_check: passed"
