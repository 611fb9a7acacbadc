#!/usr/bin/env bash
# vexlo-cli --memory and the user's keys at once, on a private X server with
# real key events: a request's keys run together, typed keys wait behind it.
#   1. A request of DEC 0 and 3,000 times "1 +" while Insert 5 (STO 5) is
#      typed: the tool prints 3000 d, and R5 holds 0 (typed before) or 3000
#      (typed after), never anything between.
#   2. Two shell loops of 20 requests, each "RCL n 1 + STO n" on R1 and R2,
#      while the same increment of R9 is typed 20 times: all three end at 20.
#   x_live_link_typing.sh APP CLI       (exit 77: Xvfb or xdotool is missing)
set -uo pipefail
app=$1
cli=$2
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || exit 77; done
. "$(dirname "$0")/x_session.sh"
x_session_start x_live_link_typing
x_app_start "$app"
xdotool key F2          # ON: the calculator starts off

# 1.
{
    echo "DEC 0"
    for _ in $(seq 3000); do echo "1 +"; done
} >"$home/count.keys"
"$cli" --memory --wait-seconds 30 -k "$home/count.keys" >"$home/count.out" 2>"$home/count.err" &
tool=$!
sleep 0.5
xdotool key Insert 5
wait $tool || fail "the counting request failed: $(cat "$home/count.err")"
[[ $(cat "$home/count.out") == "3000 d" ]] || fail "the counting request printed '$(cat "$home/count.out")', not 3000 d"
sleep 0.5
r5=$("$cli" --memory --wait-seconds 30 RCL 5)
[[ $r5 == "0 d" || $r5 == "3000 d" ]] || fail "R5 holds $r5: the typed STO took one of the request's keys"

# 2.
"$cli" --memory --wait-seconds 30 DEC 0 STO 1 STO 2 STO 9 >/dev/null || fail "could not clear the registers"
loop() {
    for _ in $(seq 20); do
        "$cli" --memory --wait-seconds 30 RCL "$1" 1 + STO "$1" >/dev/null || { echo "request failed" >&2; exit 1; }
    done
}
loop 1 &
one=$!
loop 2 &
two=$!
for _ in $(seq 20); do
    xdotool key Home 9 1 KP_Add Insert 9
    sleep 0.05
done
wait $one || fail "a loop on R1 failed"
wait $two || fail "a loop on R2 failed"
sleep 1
for r in 1 2 9; do
    value=$("$cli" --memory --wait-seconds 30 RCL $r)
    [[ $value == "20 d" ]] || fail "R$r ends at $value, not 20 d"
done
x_app_quit
echo "x_live_link_typing: passed"
