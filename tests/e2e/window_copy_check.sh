#!/usr/bin/env bash
# The window program end to end, as a user drives it, on a private virtual X server:
#
#   1. start Orvanta from a copy of its folder holding a color setting file of our own;
#   2. turn the direction list one step with the mouse wheel ("縦" -> "横");
#   3. click "ｺﾋﾟｰ" and, while the copy message is up (the clipboard lives in the program: there
#      is no clipboard manager), read the clipboard's PNG with xclip: it must equal, pixel for
#      pixel, what orvanta-render renders at 200 x 100 with the same values; dismiss the message
#      with Return;
#   4. right-click the image, choose "ｺﾏﾝﾄﾞをｺﾋﾟｰ" in its menu with the keyboard, read the text
#      with xclip and run it in a shell: the gradation.png it makes must hold the same pixels;
#   5. double-click the width "200", type 3 0 0 and Return on the keyboard: the keypad closes
#      and the window grows to 304 x 214;
#   6. step 3 again, at 300 x 100;
#   7. click "終了": the program must end with status 0;
#   8. the copy outlives the program: orvanta-clipboard, started by Orvanta at its end, serves the
#      same PNG; once another program (xclip) takes the clipboard, the helper ends.
#
# usage: window_copy_check.sh ORVANTA ORVANTA_RENDER IMAGE_MATCH ARTIFACT_DIR
# Exit status 0 when every step passed, 1 on the first failure (its files are then kept in
# ARTIFACT_DIR), 77 when a tool it needs is missing. Every process it starts is stopped on every
# way out, and the whole run is held under a time limit.
set -uo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 ORVANTA ORVANTA_RENDER IMAGE_MATCH ARTIFACT_DIR" >&2
    exit 2
fi
readonly orvanta=$1 render=$2 match=$3 artifacts=$4

for tool in Xvfb xauth xdotool xclip; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (apt-get install xvfb xauth xdotool xclip)"
        exit 77
    fi
done

readonly total_limit_ms=30000
. "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"

# Keeps what the failed run saw, says where, and ends the run.
fail() {
    fail_keeping "$*" "$work"/*.log "$work"/*.png "$work"/*.raw "$work"/app/colorset.dat
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-e2e.XXXXXX") || fail "cannot make a temporary folder"

start_x_server "$work"

# ---- The program, in a folder of its own ----
# A color setting file that differs from the start-up rainbow: the window must render from it.
mkdir -p "$work/app" "$work/runtime" "$work/command" && chmod 700 "$work/runtime"
cp "$orvanta" "$work/app/orvanta" || fail "cannot copy $orvanta"
# The clipboard helper lives beside the program.
helper="$work/app/orvanta-clipboard"
cp "$(dirname "$orvanta")/orvanta-clipboard" "$helper" || fail "no orvanta-clipboard beside $orvanta"
{
    printf 'ColorCount: 5\r\n'
    colors=(255 65535 16776960 16711935 4227200)
    for i in $(seq 20); do
        printf 'Color%02d: %d\r\n' "$i" "${colors[i - 1]:-0}"
    done
} >"$work/app/colorset.dat"

# One device pixel per layout pixel, whatever the caller's environment asks of Qt.
(
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
    export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 XDG_RUNTIME_DIR="$work/runtime"
    exec "$work/app/orvanta"
) >"$work/orvanta.log" 2>&1 &
app_pid=$!

main_window=""
poll 20 "the main window" find_visible main_window "$main_title"
note "the main window is up"
timeout 5 xdotool getwindowgeometry "$main_window" >"$work/main-geometry.log"

# Positions within the main window's client area: the bottom panel starts 103 px down.
click_main() { # X Y
    timeout 5 xdotool mousemove --window "$main_window" "$1" "$2" click 1 \
        || fail "xdotool could not click at $1,$2"
}

# ---- Direction "横" (Horizontal): one wheel step down on the direction list ----
direction=Horizontal
timeout 5 xdotool mousemove --window "$main_window" 84 121 click 5 \
    || fail "xdotool could not turn the wheel"

# ---- Copy, and the clipboard while the message is up ----
# copy_and_check NAME WIDTH HEIGHT
copy_and_check() {
    local name=$1 width=$2 height=$3 box=""
    click_main 102 193 # "ｺﾋﾟｰ"
    poll 10 "the copy message" find_visible box "$box_title"
    read_clipboard() {
        timeout 5 xclip -selection clipboard -t image/png -o \
            >"$work/$name.png" 2>>"$work/xclip.log" && [ -s "$work/$name.png" ]
    }
    poll 10 "a PNG on the clipboard" read_clipboard
    "$render" --width "$width" --height "$height" --direction "$direction" \
        --colors-file "$work/app/colorset.dat" --format raw -o "$work/$name.raw" \
        2>>"$work/orvanta-render.log" || fail "orvanta-render failed"
    local verdict
    verdict=$("$match" "$work/$name.png" "$work/$name.raw" "$width" "$height" 2>&1) \
        || fail "the clipboard after \"ｺﾋﾟｰ\" ($name): $verdict"
    note "the clipboard holds the ${width} x ${height} gradation ($name)"

    { timeout 5 xdotool windowfocus --sync "$box" && timeout 5 xdotool key Return; } \
        || fail "xdotool could not press Return"
    poll 10 "the copy message to close" no_visible "$box_title"
}
copy_and_check start 200 100

# ---- The command that makes the picture: right click, "ｺﾏﾝﾄﾞをｺﾋﾟｰ", run it ----
menu_open() { # the menu is a second visible window of the program
    local ids
    ids=$(timeout 5 xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null) || return 1
    [ "$(wc -l <<<"$ids")" -ge 2 ]
}
timeout 5 xdotool mousemove --window "$main_window" 60 40 click 3 \
    || fail "xdotool could not right-click the image"
poll 10 "the image's menu" menu_open
# Its third item, by the keyboard the menu grabs.
timeout 5 xdotool key --delay 50 Down Down Down Return || fail "xdotool could not pick the item"
command_copied() {
    command_text=$(timeout 5 xclip -selection clipboard -o 2>>"$work/xclip.log") \
        && [[ $command_text == "orvanta-render "* ]]
}
command_text=""
poll 10 "the command on the clipboard" command_copied
echo "$command_text" >"$work/command.log"
(cd "$work/command" && PATH="$(dirname "$render"):$PATH" sh -c "$command_text") \
    >>"$work/command.log" 2>&1 || fail "the copied command failed: $command_text"
verdict=$("$match" "$work/command/gradation.png" "$work/start.raw" 200 100 2>&1) \
    || fail "the copied command's picture: $verdict"
note "the copied command makes the picture: $command_text"

# ---- Width 300 on the keypad: double-click "200", keys 3 0 0 and Return ----
keypad_title='^Data Input$'
double_click_width() {
    timeout 5 xdotool mousemove --window "$main_window" 56 145 click --repeat 2 --delay 80 1 \
        || fail "xdotool could not double-click the width"
}
keypad=""
double_click_width
if ! wait_for 4 "the keypad" find_visible keypad "$keypad_title"; then
    # A double click is two clicks within Qt's interval: a stalled xdotool can split them. The
    # keypad, once open, would cover the label, so try again only when it has not come.
    note "no keypad 4 s after the double click on the width: double-clicking again"
    double_click_width
    poll 10 "the keypad after a double click on the width" find_visible keypad "$keypad_title"
fi
{
    timeout 5 xdotool windowfocus --sync "$keypad" \
        && timeout 5 xdotool key --delay 50 3 0 0 Return
} || fail "xdotool could not type on the keypad"
keypad_closed() {
    if visible "$box_title"; then
        fail "the keypad answered 3 0 0 Return with a message instead of closing"
    fi
    no_visible "$keypad_title"
}
poll 10 "the keypad to close" keypad_closed
main_size_is() { # WIDTH HEIGHT (the client area)
    local geometry
    geometry=$(timeout 5 xdotool getwindowgeometry --shell "$main_window") || return 1
    [[ $geometry == *$'\n'"WIDTH=$1"$'\n'"HEIGHT=$2"$'\n'* ]]
}
poll 10 "the main window to grow to 304 x 214" main_size_is 304 214
note "the width is 300 and the window 304 x 214"
copy_and_check edited 300 100

# ---- 終了 ends the program with status 0 ----
click_main 172 193 # "終了"
watch_app=0
ended() {
    ! alive "$app_pid"
}
poll 10 "Orvanta to end after \"終了\"" ended
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "Orvanta ended with status $status after \"終了\""
note "Orvanta ended"

# ---- The copy after the end: the helper serves it until another program takes the clipboard ----
kept_clipboard_png "$helper" "$work/kept.png"
verdict=$("$match" "$work/kept.png" "$work/edited.raw" 300 100 2>&1) \
    || fail "the clipboard after the end: $verdict"
note "the 300 x 100 copy is still on the clipboard after Orvanta ended"
take_clipboard_from_helper
note "the helper ended when another program took the clipboard"
note "PASSED"
