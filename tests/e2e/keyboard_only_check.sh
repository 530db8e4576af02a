#!/usr/bin/env bash
# The window program end to end with the keyboard alone, on a private virtual X server: keys typed
# with xdotool, never the pointer. The server has no window manager, so the script gives each
# window the keyboard focus as one would (xdotool windowfocus) before typing into it. Dialogs are
# found as the program's new window, whatever the language of the run calls them.
#
#   1. start Orvanta from a copy of its folder holding a color setting file of our own;
#   2. Alt+W, 3 0 0 Return on the keypad: the window grows to 304 x 214; Alt+H, 1 5 0 Return: to
#      304 x 264; Alt+R, 2 . 5 Return and Alt+O, - . 2 5 Return: the repeat count and the offset;
#   3. Alt+W, 7 and Escape: the keypad closes; once Alt+W has opened it again (so the program
#      has handled Escape), the window keeps its size, and Return there confirms the width 300;
#   4. Tab from the width (the value Alt+W left the focus on) past the other three values to
#      色設定 and Space: the color settings open on the grid; Down and Return open the color
#      picker on the second color; Alt+H to the picker's HTML field, #123456,
#      Return; Tab to OK and Space;
#   5. Ctrl+C: while the copy message is up, the clipboard's PNG must equal, pixel for pixel, what
#      orvanta-render renders with the same values and colors; Return closes the message;
#   6. Ctrl+S: the file name typed into the save dialog, Return: the saved PNG must hold the same
#      pixels; Return closes the save message;
#   7. Ctrl+Q: the program ends with status 0; the copy stays on the clipboard through its helper
#      until another program takes it.
#
# usage: keyboard_only_check.sh ORVANTA ORVANTA_RENDER IMAGE_MATCH ARTIFACT_DIR
# Exit status 0 when every step passed, 1 on the first failure (its files are then kept in
# ARTIFACT_DIR), 77 when a tool it needs is missing. Every process it starts is stopped on every
# way out, and the whole run is held under a time limit.
set -uo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 ORVANTA ORVANTA_RENDER IMAGE_MATCH ARTIFACT_DIR" >&2
    exit 2
fi
readonly orvanta=$1 render=$2 match=$3 artifacts=$4

readonly total_limit_ms=60000
readonly support="$(dirname "${BASH_SOURCE[0]}")/../support"
. "$support/program_session.sh"
require_tools "xvfb xauth xdotool xclip" Xvfb xauth xdotool xclip
. "$support/x_session.sh"

fail() {
    fail_keeping "$*" "$work"/*.log "$work"/*.png "$work"/*.raw "$work"/app/colorset.dat
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-keys.XXXXXX") || fail "cannot make a temporary folder"

start_x_server "$work"

# ---- 1. The program, in a folder of its own ----
copy_program "$orvanta"
write_color_file 255 65535 16776960 16711935 4227200
start_program

main_window=""
poll 20 "the main window" find_visible main_window "$main_title"
note "the main window is up"

# ---- 2, 3. The four values on the keypad, and Escape ----
# edit_value ALT_KEY NAME KEY...: the keypad of ALT_KEY, KEYs typed on it; it must close.
edit_value() {
    local alt_key=$1 name=$2 keypad=""
    shift 2
    keys_in "$main_window" "$alt_key"
    poll 10 "the keypad after $alt_key ($name)" find_visible keypad "$keypad_title"
    keys_in "$keypad" "$@"
    keypad_closed() {
        if visible "$box_title"; then
            fail "the keypad answered $* with a message instead of closing ($name)"
        fi
        no_visible "$keypad_title"
    }
    poll 10 "the keypad to close after $* ($name)" keypad_closed
}
edit_value alt+w width 3 0 0 Return
poll 10 "the main window to grow to 304 x 214" main_size_is 304 214
edit_value alt+h height 1 5 0 Return
poll 10 "the main window to grow to 304 x 264" main_size_is 304 264
note "width 300, height 150: the window is 304 x 264"
edit_value alt+r "repeat count" 2 period 5 Return
edit_value alt+o offset minus period 2 5 Return
note "repeat count 2.5, offset -0.25"
edit_value alt+w "width, cancelled" 7 Escape
# The program handles its keys in order, and a confirmed width resizes the window before the
# program takes its next key: once Alt+W has opened the keypad again, whatever Escape did is done
# and on the screen. The keypad opens on the width shown, so Return there keeps 300 if Escape
# kept it, and the window must still be 304 x 264 after that.
keypad=""
keys_in "$main_window" alt+w
poll 10 "the keypad again after Escape" find_visible keypad "$keypad_title"
main_size_is 304 264 || fail "Escape on the keypad changed the window's size"
keys_in "$keypad" Return
poll 10 "the keypad to close on the width shown" no_visible "$keypad_title"
keys_in "$main_window" alt+w
poll 10 "the keypad once more" find_visible keypad "$keypad_title"
main_size_is 304 264 || fail "the keypad did not open on the width 300 after Escape"
keys_in "$keypad" Escape
poll 10 "the keypad to close with Escape" no_visible "$keypad_title"
note "Escape closed the keypad and changed nothing"

# ---- 4. One color: the color settings, the picker on the second color ----
settings="" picker=""
# The focus is on the width, the value edited last; Tab goes on through the height, the repeat
# count and the offset to 色設定, the first control of the window's order.
keys_in "$main_window" Tab Tab Tab Tab space
poll 10 "the color settings" find_new_window settings "$main_window"
keys_in "$settings" Down Return
poll 10 "the color picker" find_new_window picker "$main_window" "$settings"
keys_in "$picker" alt+h ctrl+a
timeout 5 xdotool type --delay 60 '#123456' || fail "xdotool could not type the color"
keys_in "$picker" Return
poll 10 "the color picker to close" not_shown "$picker"
keys_in "$settings" Tab space
poll 10 "the color settings to close with OK" not_shown "$settings"
note "the second color is #123456"
colors='#FF0000,#123456,#00FFFF,#FF00FF,#808040'

"$render" --width 300 --height 150 --direction Vertical --cycle 2.5 --offset -0.25 \
    --colors "$colors" --format raw -o "$work/expected.raw" 2>>"$work/orvanta-render.log" \
    || fail "orvanta-render failed"
# expect_picture FILE WHAT: FILE holds the expected 300 x 150 gradation.
expect_picture() {
    local verdict
    verdict=$("$match" "$1" "$work/expected.raw" 300 150 2>&1) || fail "$2: $verdict"
}

# ---- 5. Ctrl+C, and the clipboard while the message is up ----
box=""
keys_in "$main_window" ctrl+c
poll 10 "the copy message" find_visible box "$box_title"
read_clipboard() {
    timeout 5 xclip -selection clipboard -t image/png -o >"$work/copied.png" 2>>"$work/xclip.log" \
        && [ -s "$work/copied.png" ]
}
poll 10 "a PNG on the clipboard" read_clipboard
expect_picture "$work/copied.png" "the clipboard after Ctrl+C"
keys_in "$box" Return
poll 10 "the copy message to close" no_visible "$box_title"
note "Ctrl+C copied the 300 x 150 gradation"

# ---- 6. Ctrl+S: the file name typed into the save dialog ----
save_dialog=""
keys_in "$main_window" ctrl+s
poll 10 "the save dialog" find_new_window save_dialog "$main_window"
keys_in "$save_dialog" ctrl+a
timeout 10 xdotool type --delay 30 "$work/saved.png" || fail "xdotool could not type the file name"
keys_in "$save_dialog" Return
poll 10 "the save message" find_visible box "$box_title"
[ -s "$work/saved.png" ] || fail "no $work/saved.png after the save message"
expect_picture "$work/saved.png" "the file saved after Ctrl+S"
keys_in "$box" Return
poll 10 "the save message to close" no_visible "$box_title"
note "Ctrl+S saved the 300 x 150 gradation"

# ---- 7. Ctrl+Q ends the program with status 0 ----
keys_in "$main_window" ctrl+q
expect_end Ctrl+Q
note "Ctrl+Q ended Orvanta"
kept_clipboard_png "$work/app/orvanta-clipboard" "$work/kept.png"
expect_picture "$work/kept.png" "the clipboard after the end"
take_clipboard_from_helper
note "PASSED"
