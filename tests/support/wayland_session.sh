# Helpers for the checks that drive a program inside a Wayland compositor nested on a private
# virtual X server, sourced with x_session.sh (whose rules hold: the caller's work folder, fail,
# app_pid, other_pids, cleanup on every way out). The compositor's output is one X window at the
# top-left corner of the X screen, so xdotool's pointer and keys reach the program through it;
# the program's windows are only the compositor's drawing, found on the screen by their pixels
# (orvanta_screen_find). What the program asks of the compositor and is told is read from its
# protocol log (WAYLAND_DEBUG=1).

# The compositor's output: 800 x 600 at the top-left corner of the X screen.
readonly output_width=800 output_height=600

# start_compositor NAME FOLDER: GNOME's mutter (on a session bus of its own) or weston, nested
# on $DISPLAY, on a socket of a name of its own in FOLDER/runtime; its log is FOLDER/NAME.log.
# Exports WAYLAND_DISPLAY and XDG_RUNTIME_DIR for the clients started afterwards.
start_compositor() {
    local name=$1 folder=$2
    local socket="orvanta-e2e-$$-$RANDOM$RANDOM"
    mkdir -p "$folder/runtime" "$folder/home" && chmod 700 "$folder/runtime" \
        || fail "cannot make the compositor's folders"
    export XDG_RUNTIME_DIR="$folder/runtime"
    case $name in
    mutter)
        # Its own session bus, stopped with the rest; settings in memory, not in a dconf file.
        local bus
        bus=$(HOME="$folder/home" dbus-launch --sh-syntax) || fail "dbus-launch failed"
        eval "$bus"
        other_pids+=("$DBUS_SESSION_BUS_PID")
        (
            export HOME="$folder/home" GSETTINGS_BACKEND=memory \
                MUTTER_DEBUG_DUMMY_MODE_SPECS="${output_width}x$output_height"
            exec mutter --nested --wayland --no-x11 --wayland-display="$socket"
        ) >"$folder/mutter.log" 2>&1 &
        ;;
    weston)
        (
            export HOME="$folder/home"
            exec weston --backend=x11-backend.so --use-pixman --width="$output_width" \
                --height="$output_height" \
                --socket="$socket" --idle-time=0 --no-config
        ) >"$folder/weston.log" 2>&1 &
        ;;
    *) fail "no compositor named $name" ;;
    esac
    compositor_pid=$!
    other_pids+=("$compositor_pid")
    # It listens once the socket is there; its output shows on the screen soon after, and the
    # checks wait for what they need to see there anyway.
    compositor_ready() {
        alive "$compositor_pid" || fail "$name ended at its start: $(tail -n 5 "$folder/$name.log")"
        [ -S "$XDG_RUNTIME_DIR/$socket" ]
    }
    export WAYLAND_DISPLAY="$socket"
    poll 20 "$name to start" compositor_ready
}

# ---- The screen ----
# Both compositors draw the pointer into their output, where it could hide part of a picture:
# it rests in the output's bottom-right corner, its image outside the output.
park_pointer() {
    timeout 5 xdotool mousemove $((output_width - 1)) $((output_height - 1)) \
        || fail "xdotool could not move the pointer"
}
# find_picture VARIABLE RAW WIDTH HEIGHT: sets VARIABLE to "X Y", where the raster shows on the
# screen.
find_picture() {
    local where
    where=$("$screen_find" "$2" "$3" "$4" 2>>"$work/screen.log") || return 1
    printf -v "$1" '%s' "$where"
}
save_screen() { # FILE
    "$screen_find" --save "$1" 2>>"$work/screen.log"
}

# ---- The protocol log ----
# id(TEXT, NAME): the number of the first NAME@number object in TEXT ("" when none), for awk.
readonly protocol_awk_id='function id(text, name) {
    if (!match(text, name "@[0-9]+")) return ""
    return substr(text, RSTART + length(name) + 1, RLENGTH - length(name) - 1)
}'
# quoted(TEXT): the first quoted string of TEXT (a title, a type), for awk.
readonly protocol_awk_quoted='function quoted(text) { sub(/^[^"]*"/, "", text); sub(/"\)$/, "", text); return text }'
# toplevels LOG: one line per window the program shows (an xdg_toplevel not destroyed), as
#   FOCUS<tab>TITLE<tab>PARENT'S TITLE
# FOCUS is "focused" for the window that has the keyboard, "-" for the others; the parent's title
# is empty for a window without a parent (xdg_toplevel.set_parent).
toplevels() {
    awk "$protocol_awk_id $protocol_awk_quoted"'
        / -> xdg_wm_base@[0-9]+\.get_xdg_surface\(/ { surface[id($0, "xdg_surface")] = id($0, "wl_surface") }
        / -> xdg_surface@[0-9]+\.get_toplevel\(/ {
            n = id($0, "xdg_toplevel"); live[n] = 1; title[n] = ""; parent[n] = ""
            toplevel_surface[n] = surface[id($0, "xdg_surface")]
        }
        / -> xdg_toplevel@[0-9]+\.set_title\(/ { title[id($0, "xdg_toplevel")] = quoted($0) }
        / -> xdg_toplevel@[0-9]+\.set_parent\(/ {
            split($0, part, "set_parent"); parent[id($0, "xdg_toplevel")] = id(part[2], "xdg_toplevel")
        }
        / -> xdg_toplevel@[0-9]+\.destroy\(\)/ { delete live[id($0, "xdg_toplevel")] }
        / wl_keyboard@[0-9]+\.enter\(/ { focus = id($0, "wl_surface") }
        / wl_keyboard@[0-9]+\.leave\(/ { focus = "" }
        END {
            for (n in live)
                printf "%s\t%s\t%s\n", (focus != "" && toplevel_surface[n] == focus ? "focused" : "-"),
                    title[n], (parent[n] != "" ? title[parent[n]] : "")
        }' "$1"
}
# shows_window LOG TITLE PARENT-TITLE: the program shows a window so titled, with a parent so
# titled ("" for none).
shows_window() {
    toplevels "$1" | awk -F '\t' -v t="$2" -v p="$3" '$2 == t && $3 == p { found = 1 } END { exit !found }'
}
# no_window LOG TITLE: the program shows no window so titled.
no_window() {
    toplevels "$1" | awk -F '\t' -v t="$2" '$2 == t { found = 1 } END { exit found }'
}
# has_focus LOG TITLE: the window so titled has the keyboard.
has_focus() {
    toplevels "$1" | awk -F '\t' -v t="$2" '$1 == "focused" && $2 == t { found = 1 } END { exit !found }'
}
# data_sources LOG: one line per clipboard or drag source the program made, in order, as
#   FIRST OFFERED TYPE<tab>ITS offer REQUEST<tab>THE cancelled EVENT (empty while not cancelled)
data_sources() {
    awk "$protocol_awk_id $protocol_awk_quoted"'
        function line(text) { sub(/^ */, "", text); return text }
        / -> wl_data_device_manager@[0-9]+\.create_data_source\(/ {
            n = id($0, "wl_data_source"); current[n] = ++count
        }
        / -> wl_data_source@[0-9]+\.offer\("/ {
            i = current[id($0, "wl_data_source")]; if (first[i] == "") { first[i] = quoted($0); offer[i] = line($0) }
        }
        / wl_data_source@[0-9]+\.cancelled\(\)/ { cancel[current[id($0, "wl_data_source")]] = line($0) }
        END { for (i = 1; i <= count; ++i) printf "%s\t%s\t%s\n", first[i], offer[i], cancel[i] }' "$1"
}
# parent_request LOG TITLE: the line of the set_parent request of the last window so titled.
parent_request() {
    awk -v t="$2" "$protocol_awk_id $protocol_awk_quoted"'
        / -> xdg_surface@[0-9]+\.get_toplevel\(/ { request[id($0, "xdg_toplevel")] = "" }
        / -> xdg_toplevel@[0-9]+\.set_parent\(/ { request[id($0, "xdg_toplevel")] = $0 }
        / -> xdg_toplevel@[0-9]+\.set_title\(/ { if (quoted($0) == t) found = request[id($0, "xdg_toplevel")] }
        END { sub(/^ */, "", found); print found }' "$1"
}
