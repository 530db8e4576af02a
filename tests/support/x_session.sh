# Helpers for the checks that drive a program on a private virtual X server (Xvfb), sourced by
# them. The caller sets total_limit_ms (how long the whole run may take) and artifacts (where a
# failed run's files go) before sourcing, makes its temporary folder in work, and defines
# fail MESSAGE, usually as fail_keeping with the files worth keeping. It starts the program itself
# and puts its process id in app_pid; while watch_app is 1, waits fail as soon as that program has
# ended. Other processes it comes to own go in other_pids. On every way out they, the program and
# the X server are stopped and work is removed.

# ---- Time ----
# Milliseconds since the epoch ($EPOCHREALTIME carries the locale's decimal point).
now_ms() {
    local us=${EPOCHREALTIME//[!0-9]/}
    echo $((us / 1000))
}
started_ms=$(now_ms)
readonly started_ms
# A line of progress, with the time since the start.
note() {
    echo "[$(($(now_ms) - started_ms)) ms] $*"
}

# ---- Processes ----
xvfb_pid="" app_pid=""
other_pids=()
watch_app=1

# Whether a process runs: one that has ended but waits for a parent other than us to collect it
# (a bus daemon started through a launcher) has ended.
running() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

# Stops one process of ours: TERM, up to 3 s to end, then KILL.
stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    if running "$pid"; then
        kill -TERM "$pid" 2>/dev/null
        for _ in $(seq 30); do
            running "$pid" || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    return 0
}

work=""
cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    stop "$app_pid"
    for pid in "${other_pids[@]}"; do
        stop "$pid"
    done
    stop "$xvfb_pid"
    [ -n "$work" ] && rm -rf "$work"
    note "finished"
    exit "$status"
}
trap cleanup EXIT
trap 'echo "interrupted" >&2; exit 1' INT TERM HUP

# fail_keeping MESSAGE FILE...: says what failed, keeps an image of the screen and those FILEs
# that exist in $artifacts, shows the end of each log, and ends the run with status 1.
fail_keeping() {
    echo "FAILED: $1" >&2
    shift
    rm -rf "$artifacts" && mkdir -p "$artifacts"
    if [ -n "${DISPLAY:-}" ] && command -v xwd >/dev/null; then
        timeout 5 xwd -root -silent >"$artifacts/screen.xwd" 2>/dev/null
    fi
    for file in "$@"; do
        [ -f "$file" ] && cp "$file" "$artifacts/"
    done
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "---- $(basename "$log")"; tail -n 20 "$log"; } >&2
    done
    echo "files of the failed run: $artifacts" >&2
    exit 1
}

alive() {
    [ -n "$1" ] && kill -0 "$1" 2>/dev/null
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND (in this shell) every 0.1 s until it succeeds;
# returns 1 when SECONDS or the run's time limit have passed first. Fails the run, naming WHAT,
# when the X server or the program has ended meanwhile.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local end_ms=$(($(now_ms) + seconds * 1000))
    ((end_ms > started_ms + total_limit_ms)) && end_ms=$((started_ms + total_limit_ms))
    while :; do
        "$@" && return 0
        alive "$xvfb_pid" || fail "the X server ended while waiting for $what"
        if ((watch_app)) && [ -n "$app_pid" ] && ! alive "$app_pid"; then
            fail "Orvanta ended while waiting for $what"
        fi
        (($(now_ms) < end_ms)) || return 1
        sleep 0.1
    done
}

# poll SECONDS WHAT COMMAND...: wait_for, and a timeout fails the run.
poll() {
    wait_for "$@" || fail "timed out waiting for $2"
}

# start_x_server FOLDER: a free display of its own, local connections with a cookie; its files go
# into FOLDER. Exports DISPLAY and XAUTHORITY for the programs started afterwards.
# The server takes the cookie of every entry in its file; the clients' entry needs the display
# number, which is known once the server runs. No key auto-repeat (-r): a key that a stalled
# xdotool holds down too long must still type once.
start_x_server() {
    local folder=$1 cookie
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    touch "$folder/server.auth" "$folder/client.auth" "$folder/display"
    xauth -q -f "$folder/server.auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie" || fail "xauth failed"
    Xvfb -displayfd 3 -nolisten tcp -noreset -r -auth "$folder/server.auth" \
        -screen 0 1024x768x24 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # Xvfb writes the number and a newline when it accepts connections; read fails until then.
    display_ready() {
        read -r display_number <"$folder/display"
    }
    display_number=""
    poll 10 "the X server to start" display_ready
    xauth -q -f "$folder/client.auth" add ":$display_number" MIT-MAGIC-COOKIE-1 "$cookie" \
        || fail "xauth failed"
    export DISPLAY=":$display_number" XAUTHORITY="$folder/client.auth"
}

# ---- Windows ----
find_visible() { # VARIABLE TITLE-PATTERN: the one visible window so named
    local ids
    ids=$(timeout 5 xdotool search --onlyvisible --name "$2" 2>/dev/null) || return 1
    [ "$(wc -l <<<"$ids")" -eq 1 ] || return 1
    printf -v "$1" '%s' "$ids"
}
visible() { # TITLE-PATTERN: some visible window is so named
    timeout 5 xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}
no_visible() { # TITLE-PATTERN: xdotool search says 1 when it finds none
    timeout 5 xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
    [ $? -eq 1 ]
}
# The main window's caption, the caption of every message box (the application's name), and the
# keypad's.
readonly main_title='^Orvanta Ver\.0\.03$' box_title='^Orvanta$' keypad_title='^Data Input$'

# ---- The clipboard helper that keeps a copy after Orvanta has ended ----
# wait_for_helper HELPER: waits for the program HELPER to run; its process id in helper_pid,
# stopped on every way out.
wait_for_helper() {
    local helper=$1
    helper_pid=""
    helper_runs() {
        helper_pid=$(pgrep -f "^$helper " | head -n 1) && [ -n "$helper_pid" ]
    }
    wait_for 5 "the clipboard helper" helper_runs || fail "no $helper runs after the end"
    other_pids+=("$helper_pid")
}
# kept_clipboard_png HELPER FILE: waits for the helper and reads the PNG it serves into FILE.
kept_clipboard_png() {
    local file=$2
    wait_for_helper "$1"
    read_kept() {
        timeout 5 xclip -selection clipboard -t image/png -o >"$file" 2>>"$work/xclip.log" \
            && [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
    }
    poll 10 "the PNG on the clipboard after the end" read_kept
}
# kept_clipboard_text HELPER TEXT: waits for the helper and for it to serve exactly TEXT.
kept_clipboard_text() {
    local expected=$2
    wait_for_helper "$1"
    read_kept() {
        local text
        text=$(timeout 5 xclip -selection clipboard -o 2>>"$work/xclip.log") \
            && [ "$text" = "$expected" ]
    }
    poll 10 "the text on the clipboard after the end" read_kept
}
# take_clipboard_from_helper: another program (xclip) takes the clipboard; the helper must end.
take_clipboard_from_helper() {
    printf 'taken' | xclip -selection clipboard -quiet -i >>"$work/xclip.log" 2>&1 &
    other_pids+=("$!")
    helper_ended() {
        ! alive "$helper_pid"
    }
    poll 10 "the clipboard helper to end once xclip took the clipboard" helper_ended
}
