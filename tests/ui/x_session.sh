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
    # A display of its own: a number tried at random, which the server
    # claims with its lock file (a server that picks its own number writes
    # none, so two such servers started side by side may share one). A
    # number in use, or a server that does not answer, is given up for
    # another.
    local number="" try candidate
    for try in $(seq 1 20); do
        candidate=$((200 + RANDOM % 400))
        [[ -e /tmp/.X$candidate-lock || -e /tmp/.X11-unix/X$candidate ]] && continue
        Xvfb ":$candidate" -screen 0 "${x_session_screen:-1280x1024x24}" -nolisten tcp "$@" >"$home/xvfb.log" 2>&1 &
        xvfb=$!
        for _ in $(seq 1 100); do
            kill -0 "$xvfb" 2>/dev/null || break
            if [[ $(tr -d ' ' 2>/dev/null <"/tmp/.X$candidate-lock") == "$xvfb" ]] &&
               DISPLAY=":$candidate" xdotool getdisplaygeometry >/dev/null 2>&1; then
                number=$candidate
                break 2
            fi
            sleep 0.1
        done
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    done
    [[ -n $number ]] || fail "Xvfb did not start"
    export DISPLAY=":$number" HOME=$home XDG_CONFIG_HOME=$home/cfg XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run
    unset QT_QPA_PLATFORM
}

x_session_end() {
    [[ -n $appPid ]] && kill "$appPid" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$home"
}

x_app_start() {
    # Now and then, with several of these checks running side by side, the
    # app's first connection to its server is refused although the server
    # answers everyone else; such a start is tried again.
    local start
    for start in 1 2 3; do
        "$1" >"$home/app.log" 2>&1 &
        appPid=$!
        window=""
        for _ in $(seq 1 100); do
            window=$(xdotool search --onlyvisible --pid "$appPid" 2>/dev/null | head -1)
            [[ -n $window ]] && break 2
            kill -0 "$appPid" 2>/dev/null || break
            sleep 0.2
        done
        grep -q "could not connect to display" "$home/app.log" || break
        wait "$appPid" 2>/dev/null
        sleep 0.5
    done
    if [[ -z $window ]]; then
        cat "$home/app.log" >&2
        kill -0 "$xvfb" 2>/dev/null || { echo "the X server on $DISPLAY has ended:" >&2; cat "$home/xvfb.log" >&2; }
        fail "no window"
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowactivate --sync "$window"
    sleep 0.5
}

x_app_quit() {
    xdotool key ctrl+q
    for _ in $(seq 1 100); do kill -0 "$appPid" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$appPid" 2>/dev/null && fail "the window did not close"
    appPid=""
}
