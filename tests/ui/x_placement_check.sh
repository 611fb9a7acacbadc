#!/usr/bin/env bash
# Window placement on a real X server with a window manager (openbox), on a
# 1600 x 1200 screen, typed at through XTEST as a person would:
#   - the three views opened and tiled round the calculator in the middle
#     of the screen, then Ctrl+plus eight times: every view stays wholly on
#     the screen;
#   - a restart at that size: no view hides more than a tenth of the LCD;
#   - the calculator where it starts, and then moved to (1000, 800), each
#     saved at scale 1: at QT_SCALE_FACTOR=2 it opens wholly on the screen.
#   x_placement_check.sh VEXLO
# Needs Xvfb, openbox, xdotool, xwininfo and xprop; exits 77 (skipped)
# without them. Runs in a private display with a throw-away home: no real
# settings are touched.
set -u
app=${1:?usage: x_placement_check.sh VEXLO}
for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "x_placement_check: $tool missing, skipped"; exit 77; }
done

x_session_screen=1600x1200x24
. "$(dirname "$0")/x_session.sh"
x_session_start x_placement_check
screenWidth=1600
screenHeight=1200

# The window manager is up once it names its check window on the root. On a
# loaded machine that may take a while; one that ended without it is started
# again.
wmUp=false
for _ in 1 2 3; do
    openbox --sm-disable >"$home/openbox.log" 2>&1 &
    wmPid=$!
    for _ in $(seq 1 300); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
            wmUp=true
            break 2
        fi
        kill -0 "$wmPid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$wmPid" 2>/dev/null
    wait "$wmPid" 2>/dev/null
done
$wmUp || fail "openbox did not start: $(tail -n 3 "$home/openbox.log" | tr '\n' ' ')"

# The app's visible window with this title.
window_named() { xdotool search --all --onlyvisible --pid "$appPid" --name "^$1\$" 2>/dev/null | head -1; }
# Waits until the app shows n windows.
wait_windows() {
    for _ in $(seq 1 100); do
        (($(xdotool search --onlyvisible --pid "$appPid" 2>/dev/null | wc -l) == $1)) && return 0
        sleep 0.1
    done
    fail "expected $1 windows"
}
# The client area of a window: left top width height.
client_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                             /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
# The outer rectangle, frame and title bar included: left top width height.
frame_of() {
    local x y w h
    read -r x y w h < <(client_of "$1")
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
    [[ -n $extents ]] || extents="0 0 0 0"
    local left right top bottom
    read -r left right top bottom <<<"$extents"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
expect_on_screen() {   # what, left top width height
    local what=$1 x=$2 y=$3 w=$4 h=$5
    ((x >= 0 && y >= 0 && x + w <= screenWidth && y + h <= screenHeight)) ||
        fail "$what at ($x, $y) ${w}x$h is not wholly on the screen"
}
views=("Vexlo Stack" "Register View" "Program View")

# --- views through a zoom --------------------------------------------------
x_app_start "$app"
for key in s r p; do
    xdotool key --delay 100 alt+v; sleep 0.3; xdotool key "$key"; sleep 0.4
done
wait_windows 4
xdotool key --delay 100 alt+w; sleep 0.3; xdotool key t; sleep 0.5
for _ in $(seq 1 8); do xdotool key ctrl+plus; sleep 0.3; done
sleep 0.5
read -r _ _ mainWidth _ < <(client_of "$window")
((mainWidth > 563 * 2)) || fail "the calculator did not grow (width $mainWidth)"
for title in "${views[@]}"; do
    w=$(window_named "$title")
    [[ -n $w ]] || fail "no $title"
    expect_on_screen "zoomed: $title" $(frame_of "$w")
done
x_app_quit

# --- a restart at that size ------------------------------------------------
x_app_start "$app"
wait_windows 4
sleep 0.5
read -r cx cy cw ch < <(client_of "$window")
# The LCD from the face's size: the face is as wide as the window; the menu
# bar above it is what the window has beyond the face's height.
read -r lx ly lw lh < <(awk -v x="$cx" -v y="$cy" -v w="$cw" -v h="$ch" 'BEGIN {
    z = w / 563; menu = h - int(371 * z + 0.5)
    printf "%d %d %d %d\n", x + 96 * z, y + menu + 38 * z, 271 * z, 44 * z }')
for title in "${views[@]}"; do
    w=$(window_named "$title")
    [[ -n $w ]] || fail "no $title after the restart"
    read -r vx vy vw vh < <(frame_of "$w")
    expect_on_screen "restarted: $title" "$vx" "$vy" "$vw" "$vh"
    hidden=$(awk -v ax="$vx" -v ay="$vy" -v aw="$vw" -v ah="$vh" -v bx="$lx" -v by="$ly" -v bw="$lw" -v bh="$lh" 'BEGIN {
        w = (ax + aw < bx + bw ? ax + aw : bx + bw) - (ax > bx ? ax : bx)
        h = (ay + ah < by + bh ? ay + ah : by + bh) - (ay > by ? ay : by)
        print (w > 0 && h > 0) ? w * h : 0 }')
    ((hidden * 10 <= lw * lh)) || fail "$title hides $hidden of the LCD's $((lw * lh)) pixels"
done
x_app_quit

# --- a place saved at scale 1, shown at scale 2 ----------------------------
rm -rf "$home/cfg"
for move in "" "1000 800"; do
    x_app_start "$app"
    if [[ -n $move ]]; then
        xdotool windowmove "$window" $move
        sleep 0.5
    fi
    x_app_quit
    QT_SCALE_FACTOR=2 x_app_start "$app"
    sleep 1.2   # the frame arrives, and with it the last correction
    expect_on_screen "at scale 2, saved at ${move:-the start}" $(frame_of "$window")
    x_app_quit
done
echo "x_placement_check: passed"
