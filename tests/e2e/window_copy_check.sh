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
#      with xclip while its message is up, dismiss the message with Return, and run the text in a
#      shell: the gradation.png it makes must hold the same pixels;
#   5. double-click the width "200", type 3 0 0 and Return on the keyboard: the keypad closes
#      and the window grows to 304 x 214;
#   6. step 3 again, at 300 x 100;
#   7. click "終了": the program must end with status 0;
#   8. the copy outlives the program: orvanta-clipboard, started by Orvanta at its end, serves the
#      same PNG; once another program (xclip) takes the clipboard, the helper ends;
#   9. so does a copied command, from a program started in an empty folder with TMPDIR naming a
#      missing folder and no XDG_RUNTIME_DIR: nothing is left in either;
#  10. a program without its helper says at the end, in a box, that the copy cannot be kept;
#  11. a drag leaves a folder of the program's in TMPDIR: SIGTERM ends the program (status 0) and
#      the folder goes; after SIGKILL the folder stays until the next start removes it.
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

readonly total_limit_ms=50000
readonly support="$(dirname "${BASH_SOURCE[0]}")/../support"
. "$support/program_session.sh"
require_tools "xvfb xauth xdotool xclip" Xvfb xauth xdotool xclip
. "$support/x_session.sh"

# Keeps what the failed run saw, says where, and ends the run.
fail() {
    fail_keeping "$*" "$work"/*.log "$work"/*.png "$work"/*.raw "$work"/app/colorset.dat
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-e2e.XXXXXX") || fail "cannot make a temporary folder"

start_x_server "$work"

# ---- The program, in a folder of its own ----
# A color setting file that differs from the start-up rainbow: the window must render from it.
# The clipboard helper lives beside the program.
copy_program "$orvanta"
readonly helper="$work/app/orvanta-clipboard"
write_color_file 255 65535 16776960 16711935 4227200
mkdir -p "$work/command" || fail "cannot make a folder"

# start_orvanta PROGRAM NAME [ENV ARGUMENTS...]: starts PROGRAM in the folder $app_cwd, its output
# in $work/NAME.log, with env's ARGUMENTS (VARIABLE=VALUE, -u VARIABLE) applied last, and waits
# for its main window (main_window). One device pixel per layout pixel, whatever the caller's
# environment asks of Qt. (start_program runs the one copy in its own folder; these runs need
# other programs, folders and unset variables.)
app_cwd=$work
start_orvanta() {
    local program=$1 name=$2
    shift 2
    (
        unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
        export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 XDG_RUNTIME_DIR="$work/runtime"
        export XDG_CONFIG_HOME="$work/config"
        cd "$app_cwd" && exec env "$@" "$program"
    ) >"$work/$name.log" 2>&1 &
    app_pid=$!
    watch_app=1
    main_window=""
    poll 20 "the main window" find_visible main_window "$main_title"
}
start_orvanta "$work/app/orvanta" orvanta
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

    keys_in "$box" Return
    poll 10 "the copy message to close" no_visible "$box_title"
}
copy_and_check start 200 100

# ---- The command that makes the picture: right click, "ｺﾏﾝﾄﾞをｺﾋﾟｰ", run it ----
menu_open() { # the menu is a second visible window of the program
    local ids
    ids=$(timeout 5 xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null) || return 1
    [ "$(wc -l <<<"$ids")" -ge 2 ]
}
# copy_command: the command onto the clipboard through the image's menu; its text in command_text.
copy_command() {
    timeout 5 xdotool mousemove --window "$main_window" 60 40 click 3 \
        || fail "xdotool could not right-click the image"
    poll 10 "the image's menu" menu_open
    # Its third item, by the keyboard the menu grabs.
    timeout 5 xdotool key --delay 50 Down Down Down Return || fail "xdotool could not pick the item"
    command_copied() {
        command_text=$(timeout 5 xclip -selection clipboard -o 2>>"$work/xclip.log") \
            && [[ $command_text == "orvanta-render "* ]]
    }
    local box=""
    poll 10 "the command's message" find_visible box "$box_title"
    command_text=""
    poll 10 "the command on the clipboard" command_copied
    keys_in "$box" Return
    poll 10 "the command's message to close" no_visible "$box_title"
}
copy_command
echo "$command_text" >"$work/command.log"
(cd "$work/command" && PATH="$(dirname "$render"):$PATH" sh -c "$command_text") \
    >>"$work/command.log" 2>&1 || fail "the copied command failed: $command_text"
verdict=$("$match" "$work/command/gradation.png" "$work/start.raw" 200 100 2>&1) \
    || fail "the copied command's picture: $verdict"
note "the copied command makes the picture: $command_text"

# ---- Width 300 on the keypad: double-click "200", keys 3 0 0 and Return ----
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
keys_in "$keypad" 3 0 0 Return
keypad_closed() {
    if visible "$box_title"; then
        fail "the keypad answered 3 0 0 Return with a message instead of closing"
    fi
    no_visible "$keypad_title"
}
poll 10 "the keypad to close" keypad_closed
poll 10 "the main window to grow to 304 x 214" main_size_is 304 214
note "the width is 300 and the window 304 x 214"
copy_and_check edited 300 100

# ---- 終了 ends the program with status 0 ----
click_main 172 193 # "終了"
expect_end '"終了"'
note "Orvanta ended"

# ---- The copy after the end: the helper serves it until another program takes the clipboard ----
kept_clipboard_png "$helper" "$work/kept.png"
verdict=$("$match" "$work/kept.png" "$work/edited.raw" 300 100 2>&1) \
    || fail "the clipboard after the end: $verdict"
note "the 300 x 100 copy is still on the clipboard after Orvanta ended"
take_clipboard_from_helper
note "the helper ended when another program took the clipboard"

# ---- A copied command outlives the program too; nothing goes to the current folder ----
mkdir -p "$work/current"
app_cwd="$work/current" start_orvanta "$work/app/orvanta" command -u XDG_RUNTIME_DIR \
    TMPDIR="$work/missing"
copy_command
click_main 172 193 # "終了"
expect_end '"終了" with the command copied'
kept_clipboard_text "$helper" "$command_text"
take_clipboard_from_helper
[ -z "$(ls -A "$work/current")" ] || fail "Orvanta left files in its current folder"
[ ! -e "$work/missing" ] || fail "Orvanta made the missing TMPDIR"
note "the copied command outlived the program, handed over through /tmp"

# ---- Without its helper, the program says at the end that the copy cannot be kept ----
mkdir -p "$work/alone" && cp "$work/app/orvanta" "$work/app/colorset.dat" "$work/alone/" \
    || fail "cannot copy the program"
start_orvanta "$work/alone/orvanta" alone
click_main 102 193 # "ｺﾋﾟｰ"
box=""
poll 10 "the copy message" find_visible box "$box_title"
keys_in "$box" Return
poll 10 "the copy message to close" no_visible "$box_title"
click_main 172 193 # "終了"
poll 10 "the message that the copy cannot be kept" find_visible box "$box_title"
keys_in "$box" Return
expect_end "the message that the copy cannot be kept"
note "without its helper, Orvanta said that the copy cannot be kept"

# ---- The dragged picture's folder: gone after SIGTERM; after SIGKILL, at the next start ----
mkdir -p "$work/tmp"
drag_folder() {
    compgen -G "$work/tmp/orvanta-drag-*/gradation.png" >/dev/null
}
no_drag_folder() {
    [ -z "$(ls -A "$work/tmp")" ]
}
# start_drag: the left button pressed on the image and moved beyond the drag distance.
start_drag() {
    timeout 5 xdotool mousemove --window "$main_window" 60 40 mousedown 1 \
        mousemove_relative 15 0 mousemove_relative 15 0 || fail "xdotool could not drag"
    poll 10 "the dragged picture's file" drag_folder
}
start_orvanta "$work/app/orvanta" drag TMPDIR="$work/tmp"
start_drag
kill -TERM "$app_pid"
expect_end "SIGTERM during a drag"
timeout 5 xdotool mouseup 1
no_drag_folder || fail "the drag folder stayed after SIGTERM: $(ls "$work/tmp")"
note "SIGTERM ended Orvanta during a drag, and its folder went"

start_orvanta "$work/app/orvanta" killed TMPDIR="$work/tmp"
start_drag
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=""
timeout 5 xdotool mouseup 1
drag_folder || fail "no drag folder after SIGKILL"
start_orvanta "$work/app/orvanta" after TMPDIR="$work/tmp"
poll 10 "the killed run's drag folder to go" no_drag_folder
kill -HUP "$app_pid"
expect_end "SIGHUP"
note "the next start removed the folder of a killed Orvanta; SIGHUP ended the program"
note "PASSED"
