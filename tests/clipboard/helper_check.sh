#!/bin/bash
# orvanta-clipboard by hand, the wrong way: an argument it does not know touches nothing; a display
# it cannot reach gives one line on standard error and exit status 1, no core dump, and the
# hand-over file it was given is removed all the same (nobody else would remove it).
#   helper_check.sh ORVANTA_CLIPBOARD
set -u
helper=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A core dump would show as status 134 (SIGABRT); none is written.
ulimit -c 0

cases=("--bogus" "--image-png" "--text" "")
for kind in "${cases[@]}"; do
    echo "keep" > "$work/given"
    if [ "$kind" = "--bogus" ]; then
        args=(--bogus "$work/given")
    elif [ -z "$kind" ]; then
        args=("$work/given")
    else
        args=("$kind" "$work/given" extra)
    fi
    err=$(env -u WAYLAND_DISPLAY DISPLAY=:99 QT_QPA_PLATFORM=xcb "$helper" "${args[@]}" 2>&1 >/dev/null)
    status=$?
    [ "$status" = 2 ] || fail "${args[*]}: status $status, not 2"
    [ "$(cat "$work/given" 2>/dev/null)" = "keep" ] || fail "${args[*]}: the file was touched"
    [ "$(printf '%s\n' "$err" | grep -c .)" = 1 ] || fail "${args[*]}: not one line: $err"
    case "$err" in orvanta-clipboard:*) ;; *) fail "${args[*]}: $err" ;; esac
done

# No display: :99 with no server (a socket of that number would be a server).
if [ -e /tmp/.X11-unix/X99 ]; then
    echo "SKIP: a display :99 exists here"
    exit 77
fi
for kind in --text --image-png; do
    printf 'text' > "$work/hand-over"
    err=$(env -u WAYLAND_DISPLAY DISPLAY=:99 QT_QPA_PLATFORM=xcb "$helper" "$kind" "$work/hand-over" 2>&1 >/dev/null)
    status=$?
    [ "$status" = 1 ] || fail "$kind without a display: status $status, not 1"
    [ ! -e "$work/hand-over" ] || fail "$kind without a display: the hand-over file stayed"
    [ "$(printf '%s\n' "$err" | grep -c .)" = 1 ] || fail "$kind without a display: not one line: $err"
    case "$err" in orvanta-clipboard:*) ;; *) fail "$kind without a display: $err" ;; esac
done
[ "$failures" = 0 ] && echo "PASS"
exit $((failures > 0))
