# The desktop app on a private X server, for the scripts that type at it
# through XTEST (source this file). A throw-away home keeps real settings
# out of reach; everything started here ends with the script.
#   x_session_start NAME [XVFB_ARGUMENT ...]   Xvfb on a free display (its
#                                              screen x_session_screen, 1280x1024x24
#                                              unless set)
#   x_app_start APP                            the app, its window focused
#   x_app_quit                                 Ctrl+Q (which saves), waits
# Sets home, appPid and window; fail NAME-prefixes a message and exits 1.

x_session_name=x_session
fail() { echo "$x_session_name: $*" >&2; exit 1; }

x_session_start() {
    x_session_name=$1
    shift
    home=$(mktemp -d)
    mkdir -p "$home/run" && chmod 700 "$home/run"
    appPid=""
    xvfb=""
    trap x_session_end EXIT
    # The server picks a free display and names it when it is ready. Two
    # servers started at the same moment (checks run side by side) may both
    # pick one number, and then one of them cannot be reached: a server that
    # does not answer on its display is replaced by a new one.
    local number="" try
    for try in 1 2 3 4 5; do
        rm -f "$home/display"
        Xvfb -displayfd 3 -screen 0 "${x_session_screen:-1280x1024x24}" -nolisten tcp "$@" 3>"$home/display" >/dev/null 2>&1 &
        xvfb=$!
        for _ in $(seq 1 100); do [[ -s $home/display ]] && break; sleep 0.1; done
        number=$(head -1 "$home/display" 2>/dev/null)
        if [[ -n $number ]]; then
            for _ in $(seq 1 30); do
                kill -0 "$xvfb" 2>/dev/null || break
                DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1 && break 2
                sleep 0.1
            done
        fi
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
        number=""
        sleep "0.$((RANDOM % 5 + 1))"
    done
    [[ -n $number ]] || fail "Xvfb did not start"
    export DISPLAY=":$number" HOME=$home XDG_CONFIG_HOME=$home/cfg XDG_RUNTIME_DIR=$home/run
    unset QT_QPA_PLATFORM
}

x_session_end() {
    [[ -n $appPid ]] && kill "$appPid" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$home"
}

x_app_start() {
    "$1" >"$home/app.log" 2>&1 &
    appPid=$!
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --pid "$appPid" 2>/dev/null | head -1)
        [[ -n $window ]] && break
        sleep 0.2
    done
    [[ -n $window ]] || { cat "$home/app.log" >&2; fail "no window"; }
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowactivate --sync "$window"
    sleep 0.5
}

x_app_quit() {
    xdotool key ctrl+q
    for _ in $(seq 1 100); do kill -0 "$appPid" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$appPid" 2>/dev/null && fail "the window did not close"
    appPid=""
}
