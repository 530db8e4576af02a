#!/usr/bin/env bash
# The window program end to end on a Wayland desktop: inside GNOME's mutter or weston, nested on
# a private virtual X server, as a user drives it, with its protocol log (WAYLAND_DEBUG):
#
#   1. start Orvanta natively on Wayland from a folder of its own; find its picture on the
#      screen;
#   2. click "ｺﾋﾟｰ": the data source it offers has image/png as its first type; the copy message
#      is a window whose parent is the main window; close it with Return;
#   3. with the message closed (wl-paste takes the keyboard on some compositors), the clipboard's
#      image/png (wl-paste) equals, pixel for pixel, what orvanta-render renders at 200 x 100;
#   4. double-click the repeat count "1.0": the keypad's parent is the main window; type 2 and
#      Return on the keyboard: the keypad closes and the window shows the picture with the
#      repeat count 2 (a value that keeps the window's size: the compositor placed the window, and
#      a wider one might reach past the screen's edge);
#   5. copy again and read the new picture, as in 2 and 3;
#   6. click "終了": the program ends with status 0, and the new picture is still on the
#      clipboard (the compositor's own clipboard keeps it).
# Along the way it says whether the compositor cancelled the program's data source (and so serves
# the copy itself), with the protocol lines that show it. With ORVANTA_SHOTS set to a folder, a
# screenshot of the keypad over the main window is left there.
#
# usage: wayland_check.sh mutter|weston ORVANTA ORVANTA_RENDER IMAGE_MATCH SCREEN_FIND ARTIFACT_DIR
# Exit status 0 when every step passed, 1 on the first failure (its files are then kept in
# ARTIFACT_DIR), 77 when a program it needs is missing. Every process it starts is stopped on
# every way out, and the whole run is held under a time limit.
set -uo pipefail

if [ $# -ne 6 ]; then
    echo "usage: $0 mutter|weston ORVANTA ORVANTA_RENDER IMAGE_MATCH SCREEN_FIND ARTIFACT_DIR" >&2
    exit 2
fi
readonly compositor=$1 orvanta=$2 render=$3 match=$4 screen_find=$5 artifacts=$6

case $compositor in
mutter) needed=(mutter dbus-launch) packages="mutter dbus-x11" ;;
weston) needed=(weston) packages=weston ;;
*)
    echo "no such compositor: $compositor (mutter or weston)" >&2
    exit 2
    ;;
esac

readonly total_limit_ms=60000
readonly support="$(dirname "${BASH_SOURCE[0]}")/../support"
. "$support/program_session.sh"
require_tools "$packages xvfb xauth xdotool wl-clipboard" "${needed[@]}" Xvfb xauth xdotool wl-paste
. "$support/x_session.sh"
. "$support/wayland_session.sh"

# Keeps what the failed run saw (the screen included), says where, and ends the run.
fail() {
    [ -n "${DISPLAY:-}" ] && save_screen "$work/screen.png"
    fail_keeping "$*" "$work"/*.log "$work"/*.png "$work"/*.raw "$work"/app/colorset.dat
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-wayland.XXXXXX") || fail "cannot make a temporary folder"
readonly protocol="$work/orvanta.log"

start_x_server "$work"
start_compositor "$compositor" "$work"
note "$compositor runs nested on the X server, on the socket $WAYLAND_DISPLAY"

# ---- The program, in a folder of its own, natively on Wayland ----
# It starts with its own colors (it writes colorset.dat there), orvanta-render's default ones.
mkdir -p "$work/app" || fail "cannot make the program's folder"
cp "$orvanta" "$work/app/orvanta" || fail "cannot copy $orvanta"
# The picture at the start and after the repeat count became 2, as orvanta-render makes them.
for cycle in 1 2; do
    "$render" --width 200 --height 100 --cycle "$cycle" --format raw -o "$work/cycle-$cycle.raw" \
        2>>"$work/orvanta-render.log" || fail "orvanta-render failed"
done

# No X display, so nothing can fall back to X11; one device pixel per layout pixel.
(
    unset DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=wayland
    export QT_ENABLE_HIGHDPI_SCALING=0 WAYLAND_DEBUG=1
    exec "$work/app/orvanta"
) >"$protocol" 2>&1 &
app_pid=$!

readonly main_caption="Orvanta Ver.0.03" box_caption="Orvanta" keypad_caption="Data Input"
main_shown() {
    if grep -q 'Could not find the Qt platform plugin "wayland"' "$protocol"; then
        echo "SKIPPED: Qt's wayland platform plugin is not installed (package qt6-wayland)"
        exit 77
    fi
    shows_window "$protocol" "$main_caption" ""
}
poll 20 "the main window" main_shown
# locate_picture WHAT: the main window's picture on the screen, the pointer parked out of its way,
# into picture_x and picture_y.
locate_picture() {
    park_pointer
    picture=""
    poll 10 "$1" find_picture picture "$work/cycle-1.raw" 200 100
    read -r picture_x picture_y <<<"$picture"
}
locate_picture "the picture on the screen"
note "the main window is up, its picture at $picture_x,$picture_y"

# Clicks at a place of the main window's client area (the picture lies at 2,2 in it).
click_main() { # X Y
    timeout 5 xdotool mousemove $((picture_x + $1 - 2)) $((picture_y + $2 - 2)) click 1 \
        || fail "xdotool could not click at $1,$2"
}

# ---- Qt's own title bar offers maximise on every window; the fixed window turns it back ----
# On mutter. weston ends any program that keeps its size in a state it configured as maximised,
# and Qt asks for that state itself before Orvanta can turn it back.
if [ "$compositor" = mutter ]; then
    # The button stands 41 to 23 pixels left of the bar's right end (3 pixels right of the client
    # area), 6 to 24 below its top (30 above the client area).
    click_main 175 -15
    unmaximised() {
        grep -q 'xdg_toplevel@[0-9]*\.set_maximized()' "$protocol" \
            && grep -q 'xdg_toplevel@[0-9]*\.unset_maximized()' "$protocol"
    }
    poll 10 "the maximised state asked by Qt's title bar to be turned back" unmaximised
    locate_picture "the picture, at its size, after maximise"
    note "maximise in Qt's title bar was turned back; the picture is at $picture_x,$picture_y"
fi

# read_png FILE: the clipboard's image/png into FILE; false while there is none.
read_png() {
    timeout 5 wl-paste --no-newline --type image/png >"$1" 2>>"$work/wl-paste.log" && [ -s "$1" ]
}

# ---- Copy: what is offered, the message over the main window, then the clipboard ----
# copy_and_check NAME: the picture of cycle-NAME.raw.
copy_and_check() {
    local name=$1 sources_before
    sources_before=$(data_sources "$protocol" | wc -l)
    click_main 102 193 # "ｺﾋﾟｰ"
    box_focused() {
        shows_window "$protocol" "$box_caption" "$main_caption" && has_focus "$protocol" "$box_caption"
    }
    poll 10 "the copy message, with the main window as its parent, to take the keyboard" box_focused
    local source first offer cancel
    source=$(data_sources "$protocol" | tail -n +$((sources_before + 1)) | tail -n 1)
    [ -n "$source" ] || fail "no data source was made for the copy"
    IFS=$'\t' read -r first offer cancel <<<"$source"
    [ "$first" = image/png ] || fail "the copy offers $first first, not image/png"
    note "the copy (repeat count $name) offers image/png first: $offer"
    note "the copy message is up with the main window as its parent: $(parent_request "$protocol" "$box_caption")"

    timeout 5 xdotool key Return || fail "xdotool could not press Return"
    poll 10 "the copy message to close" no_window "$protocol" "$box_caption"
    poll 10 "image/png on the clipboard" read_png "$work/$name.png"
    local verdict
    verdict=$("$match" "$work/$name.png" "$work/cycle-$name.raw" 200 100 2>&1) \
        || fail "the clipboard after \"ｺﾋﾟｰ\" and closing the message (repeat count $name): $verdict"
    IFS=$'\t' read -r first offer cancel <<<"$(data_sources "$protocol" | sed -n "$((sources_before + 1))p")"
    if [ -n "$cancel" ]; then
        note "the clipboard holds the picture (repeat count $name), served by $compositor itself: it had cancelled Orvanta's source ($cancel)"
    else
        note "the clipboard holds the picture (repeat count $name), served by Orvanta"
    fi
}
copy_and_check 1

# ---- The keypad over the main window: repeat count 2 ----
double_click_cycle() {
    timeout 5 xdotool mousemove $((picture_x + 54)) $((picture_y + 159)) click --repeat 2 --delay 80 1 \
        || fail "xdotool could not double-click the repeat count"
}
keypad_focused() {
    shows_window "$protocol" "$keypad_caption" "$main_caption" && has_focus "$protocol" "$keypad_caption"
}
double_click_cycle
if ! wait_for 4 "the keypad" keypad_focused; then
    # A double click is two clicks within Qt's interval: a stalled xdotool can split them.
    if no_window "$protocol" "$keypad_caption"; then
        note "no keypad 4 s after the double click on the repeat count: double-clicking again"
        double_click_cycle
    fi
    poll 10 "the keypad, with the main window as its parent, to take the keyboard" keypad_focused
fi
note "the keypad is up with the main window as its parent: $(parent_request "$protocol" "$keypad_caption")"
if [ -n "${ORVANTA_SHOTS:-}" ]; then
    sleep 0.5 # its first picture
    save_screen "$ORVANTA_SHOTS/keypad-$compositor.png" && note "screenshot: $ORVANTA_SHOTS/keypad-$compositor.png"
fi
timeout 5 xdotool key --delay 50 2 Return || fail "xdotool could not type on the keypad"
keypad_closed() {
    shows_window "$protocol" "$box_caption" "$keypad_caption" \
        && fail "the keypad answered 2 Return with a message instead of closing"
    no_window "$protocol" "$keypad_caption"
}
poll 10 "the keypad to close" keypad_closed
park_pointer
poll 10 "the picture of repeat count 2 on the screen" find_picture picture "$work/cycle-2.raw" 200 100
read -r picture_x picture_y <<<"$picture"
note "the repeat count is 2: the window shows its picture at $picture_x,$picture_y"
copy_and_check 2

# ---- 終了 ends the program with status 0; the copy stays ----
click_main 172 193 # "終了"
expect_end '"終了"'
poll 10 "image/png on the clipboard after the end" read_png "$work/kept.png"
verdict=$("$match" "$work/kept.png" "$work/cycle-2.raw" 200 100 2>&1) \
    || fail "the clipboard after the end: $verdict"
note "Orvanta ended; $compositor still serves the picture as $(timeout 5 wl-paste --list-types 2>/dev/null | tr '\n' ' ')"
note "PASSED"
