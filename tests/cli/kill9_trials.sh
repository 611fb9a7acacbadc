#!/bin/bash
# Kill trials: vexlo-cli --memory (and the desktop app driven over the live
# link) killed with SIGKILL at random moments while they save the memory,
# a state file and a program file; after each kill every file must still
# read back whole. Prints the number of trials and of damaged files.
#
#   tests/cli/kill9_trials.sh BUILD_DIR [CLI_TRIALS] [APP_TRIALS]
#
# Not part of the test suite (it takes minutes); run it by hand.
set -u
build=${1:?usage: kill9_trials.sh BUILD_DIR [CLI_TRIALS] [APP_TRIALS]}
cli_trials=${2:-1000}
app_trials=${3:-250}
cli=$build/cli/vexlo-cli
app=$build/app/vexlo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run HOME=$work QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
settings=$XDG_CONFIG_HOME/vexlo/settings.ini

damaged=0
check() {   # every file reads back whole, nothing was set aside
    local what=$1
    if ls "$XDG_CONFIG_HOME/vexlo/" | grep -q '\.bad'; then
        echo "damaged settings after $what"; damaged=$((damaged + 1))
        rm -f "$XDG_CONFIG_HOME"/vexlo/*.bad*
    fi
    if [ -e "$work/s.state" ] && ! "$cli" -s "$work/s.state" >/dev/null 2>&1; then
        echo "damaged state file after $what"; damaged=$((damaged + 1)); rm -f "$work/s.state"
    fi
    if [ -e "$work/p.vxl" ] && ! "$cli" -p "$work/p.vxl" >/dev/null 2>&1; then
        echo "damaged program file after $what"; damaged=$((damaged + 1)); rm -f "$work/p.vxl"
    fi
    local out
    out=$("$cli" --memory --wait-seconds 30 --json 2>&1)
    if [ $? -ne 0 ] || grep -q warning <<<"$out"; then
        echo "unreadable memory after $what: $out"; damaged=$((damaged + 1))
    fi
}

"$cli" --memory DEC g R/S g GTO A 1 2 3 + g GSB g R/S >/dev/null
kills=0
for ((i = 0; i < cli_trials; i++)); do
    "$cli" --memory -o "$work/s.state" --save-program "$work/p.vxl" RCL 1 1 + STO 1 >/dev/null 2>&1 &
    pid=$!
    sleep "0.0$((RANDOM % 40))"
    kill -9 "$pid" 2>/dev/null && kills=$((kills + 1))
    wait "$pid" 2>/dev/null
    check "vexlo-cli trial $i"
done
echo "vexlo-cli: $cli_trials trials, $kills killed before they ended"

app_kills=0
for ((i = 0; i < app_trials; i++)); do
    "$app" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 200); do ls "$XDG_RUNTIME_DIR"/vexlo/live-* >/dev/null 2>&1 && break; sleep 0.01; done
    # A request saves the memory and the files; the kill falls somewhere in it.
    "$cli" --memory -o "$work/s.state" --save-program "$work/p.vxl" RCL 2 1 + STO 2 >/dev/null 2>&1 &
    tool=$!
    sleep "0.0$((RANDOM % 30))"
    kill -9 "$pid" 2>/dev/null && app_kills=$((app_kills + 1))
    wait "$pid" 2>/dev/null
    wait "$tool" 2>/dev/null
    check "app trial $i"
done
echo "app: $app_trials trials, $app_kills killed"
left=$(find "$work" -name '.vxtmp-*' | wc -l)
echo "temporary files left by the kills (removed by the next save a minute later): $left"
echo "damaged files: $damaged"
[ "$damaged" -eq 0 ]
