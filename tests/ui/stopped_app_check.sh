#!/usr/bin/env bash
# The app stopped by a signal (SIGSTOP), as the tool and a second start
# see it: nothing waits for ever.
# - vexlo-cli --memory --wait-seconds 2 ends with status 4 and says that
#   the app cannot be reached and nothing was done; once the app goes on,
#   that request is indeed never carried out.
# - A second start says on standard error and in a box (closed here with
#   Return) that the running app cannot be reached, and exits with 1.
# - A tool whose request the app had taken before it stopped ends, after
#   the silence the tool allows, with status 5: the outcome is unknown.
# - After SIGCONT the app answers again.
#   stopped_app_check.sh VEXLO VEXLO_CLI
# Needs Xvfb and xdotool; exits 77 (skipped) without them.
set -u
app=${1:?usage: stopped_app_check.sh VEXLO VEXLO_CLI}
cli=${2:?usage: stopped_app_check.sh VEXLO VEXLO_CLI}
for tool in Xvfb xdotool timeout; do
    command -v "$tool" >/dev/null || { echo "stopped_app: $tool missing, skipped"; exit 77; }
done

. "$(dirname "$0")/x_session.sh"
x_session_start stopped_app
# A stopped app takes no signal but SIGCONT: it goes on before the end.
trap '[[ -n $appPid ]] && kill -CONT "$appPid" 2>/dev/null; x_session_end' EXIT
x_app_start "$app"

"$cli" --memory DEC 5 STO 1 >/dev/null || fail "the running app did not take a first request"
kill -STOP "$appPid"

# The tool gives up at its wait.
began=$(date +%s%N)
timeout 60 "$cli" --memory --wait-seconds 2 DEC 7 STO 1 >"$home/tool.out" 2>"$home/tool.err"
rc=$?
took=$(( ($(date +%s%N) - began) / 1000000 ))
if ((rc != 4)); then
    alive=gone
    [[ -d /proc/$appPid ]] && alive=$(awk '{print $3}' "/proc/$appPid/stat")
    fail "the tool exited with $rc, not 4 (the app: $alive): $(cat "$home/tool.err") $(cat "$home/tool.out"); the app said: $(cat "$home/app.log")"
fi
grep -q "the running Vexlo app cannot be reached" "$home/tool.err" || fail "no message: $(cat "$home/tool.err")"
grep -q "nothing was done" "$home/tool.err" || fail "the message does not say that nothing was done"
echo "stopped_app: vexlo-cli --wait-seconds 2 ended with 4 after $took ms: $(cat "$home/tool.err")"

# A second start says so and ends.
began=$(date +%s%N)
"$app" >"$home/second.log" 2>&1 &
second=$!
for _ in $(seq 1 300); do grep -q "cannot be reached" "$home/second.log" && break; sleep 0.1; done
grep -q "cannot be reached" "$home/second.log" || fail "the second start said nothing: $(cat "$home/second.log")"
took=$(( ($(date +%s%N) - began) / 1000000 ))
box=""
for _ in $(seq 1 100); do
    box=$(xdotool search --onlyvisible --pid "$second" 2>/dev/null | head -1)
    [[ -n $box ]] && break
    sleep 0.1
done
[[ -n $box ]] || fail "the second start shows no message box"
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowactivate --sync "$box"
xdotool key Return
for _ in $(seq 1 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && { kill "$second"; fail "the second start did not end when its box was closed"; }
wait "$second"
rc=$?
((rc == 1)) || fail "the second start exited with $rc, not 1"
echo "stopped_app: the second start said so after $took ms and exited with 1: $(head -1 "$home/second.log")"

# Going on, the app answers again, and the request of the tool that gave
# up was never carried out.
kill -CONT "$appPid"
x=$(timeout 60 "$cli" --memory RCL 1)
[[ $x == "5 d" ]] || fail "register 1 holds '$x', not 5 d: the request of the tool that gave up was carried out"

# A request the app took, then the app stopped: the outcome is unknown.
printf '000 -\n001 - 43,22, b\n002 - 1\n003 - 40\n004 - 22 b\n' >"$home/loop.txt"
timeout 60 "$cli" --memory --max-run-seconds 0 -p "$home/loop.txt" DEC GSB B >"$home/run.out" 2>"$home/run.err" &
tool=$!
sleep 2   # the request is taken at once; the run goes on
kill -STOP "$appPid"
began=$(date +%s%N)
wait "$tool"
rc=$?
took=$(( ($(date +%s%N) - began) / 1000000 ))
kill -CONT "$appPid"
((rc == 5)) || fail "the tool exited with $rc, not 5: $(cat "$home/run.err")"
grep -q "its outcome is unknown" "$home/run.err" || fail "no message: $(cat "$home/run.err")"
echo "stopped_app: a taken request ended with 5, $took ms after the app stopped: $(cat "$home/run.err")"

# The app stops the run of the tool that went, and answers again.
timeout 60 "$cli" --memory --wait-seconds 10 RCL 1 >"$home/last.out" 2>"$home/last.err" \
    || fail "the app did not answer after SIGCONT: $(cat "$home/last.err")"
[[ $(cat "$home/last.out") == "5 d" ]] || fail "register 1 reads $(cat "$home/last.out")"
x_app_quit
echo "stopped_app: passed"
