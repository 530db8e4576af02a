# Orvanta on a private virtual X server, for the checks that drive it (sourced beside
# x_session.sh, whose work folder, process lists, waits and fail its functions use):
#
#   copy_program ORVANTA        a copy of the program and its clipboard helper in $work/app, as an
#                               unpacked build folder has them side by side; $work/config/Orvanta
#                               names $work/app too, so that a program built to keep its files in
#                               the user's configuration folder (XDG_CONFIG_HOME=$work/config, which
#                               the runs set) keeps them in $work/app as well
#   write_color_file VALUE...   $work/app/colorset.dat with these TColor values (20 lines in all)
#   start_program [VAR=VALUE...] the copy, in the environment given, one device pixel per layout
#                               pixel; its process id in app_pid, its output in $work/orvanta.log
#   start_accessibility_bus     a session bus of its own and the accessibility bus and registry a
#                               screen reader reads programs through (AT-SPI), for start_program
#   focus WINDOW, keys_in WINDOW KEY...
#                               the keyboard focus to a window, as a window manager gives it, then
#                               keys typed into it (xdotool key names)
#   expect_end HOW              the program ends (after HOW) within 10 s, with status 0
#   main_size_is WIDTH HEIGHT   the main window ($main_window) has this client area now
#   find_new_window VARIABLE KNOWN-ID...
#                               the one visible window of the program besides the KNOWN-IDs (a
#                               dialog, whatever its title in the language of the run)
#   not_shown ID                the window ID is no longer visible
#
# require_tools PACKAGES TOOL... (before anything else) ends the run as skipped (status 77) when a
# TOOL is missing, naming the Debian PACKAGES that bring them.

require_tools() {
    local packages=$1 tool
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (apt-get install $packages)"
            exit 77
        fi
    done
}

copy_program() {
    local program=$1
    mkdir -p "$work/app" "$work/runtime" && chmod 700 "$work/runtime" || fail "cannot make folders"
    cp "$program" "$work/app/orvanta" || fail "cannot copy $program"
    cp "$(dirname "$program")/orvanta-clipboard" "$work/app/orvanta-clipboard" \
        || fail "no orvanta-clipboard beside $program"
    mkdir -p "$work/config" && ln -s ../app "$work/config/Orvanta" || fail "cannot make folders"
}

write_color_file() {
    local count=$# values=("$@") i
    {
        printf 'ColorCount: %d\r\n' "$count"
        for i in $(seq 20); do
            printf 'Color%02d: %d\r\n' "$i" "${values[i - 1]:-0}"
        done
    } >"$work/app/colorset.dat"
}

start_program() {
    (
        unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
        export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 XDG_RUNTIME_DIR="$work/runtime"
        export XDG_CONFIG_HOME="$work/config"
        for setting in "$@"; do
            export "${setting?}"
        done
        exec "$work/app/orvanta"
    ) >"$work/orvanta.log" 2>&1 &
    app_pid=$!
}

start_accessibility_bus() {
    local launcher=/usr/libexec/at-spi-bus-launcher registry=/usr/libexec/at-spi2-registryd
    local session
    # A bus of our own, at an address dbus-launch makes unique; the accessibility bus launcher
    # registers on it and marks the X server's root window, both private to this run.
    session=$(dbus-launch --sh-syntax 2>>"$work/bus.log") || fail "dbus-launch failed"
    eval "$session"
    export DBUS_SESSION_BUS_ADDRESS
    other_pids+=("$DBUS_SESSION_BUS_PID")
    # Its socket goes into the run's own runtime folder.
    mkdir -p "$work/runtime" && chmod 700 "$work/runtime" || fail "cannot make folders"
    XDG_RUNTIME_DIR="$work/runtime" "$launcher" --launch-immediately >>"$work/bus.log" 2>&1 &
    local launcher_pid=$!
    bus_ready() {
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1
    }
    poll 10 "the accessibility bus" bus_ready
    "$registry" >>"$work/bus.log" 2>&1 &
    # Stopped before the launcher, and the launcher's own bus with it, before the session bus.
    other_pids=("$!" "$launcher_pid" $(pgrep -P "$launcher_pid") "${other_pids[@]}")
}

focus() {
    timeout 5 xdotool windowfocus --sync "$1" || fail "xdotool could not focus window $1"
}

keys_in() {
    local window=$1
    shift
    focus "$window"
    timeout 10 xdotool key --delay 60 "$@" || fail "xdotool could not type $*"
}

expect_end() {
    local how=$1 status
    watch_app=0
    ended() {
        ! alive "$app_pid"
    }
    poll 10 "Orvanta to end after $how" ended
    wait "$app_pid"
    status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "Orvanta ended with status $status after $how"
}

main_size_is() {
    local geometry
    geometry=$(timeout 5 xdotool getwindowgeometry --shell "$main_window") || return 1
    [[ $geometry == *$'\n'"WIDTH=$1"$'\n'"HEIGHT=$2"$'\n'* ]]
}

find_new_window() {
    local variable=$1 ids id found=""
    shift
    ids=$(timeout 5 xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null) || return 1
    for id in $ids; do
        [[ " $* " == *" $id "* ]] && continue
        [ -z "$found" ] || return 1
        found=$id
    done
    [ -n "$found" ] && printf -v "$variable" '%s' "$found"
}

not_shown() {
    ! timeout 5 xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$1"
}
