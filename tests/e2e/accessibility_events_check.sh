#!/usr/bin/env bash
# What a screen reader hears from the windows, in process: the window tests whose names say they
# listen to accessibility events (AccessibilityTest.*Announce*), run on a private virtual X server
# with a session bus and an accessibility bus of their own (AT-SPI), where Qt's bridge is active
# and the widgets send their events (the headless platform has no bridge; those tests skip there).
#
# usage: accessibility_events_check.sh ACCESSIBILITY_TESTS ARTIFACT_DIR
# Exit status 0 when every test passed, 1 otherwise (the log is then kept in ARTIFACT_DIR), 77
# when a tool it needs is missing.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 ACCESSIBILITY_TESTS ARTIFACT_DIR" >&2
    exit 2
fi
readonly tests=$1 artifacts=$2
readonly here="$(dirname "${BASH_SOURCE[0]}")"

readonly total_limit_ms=60000
. "$here/../support/program_session.sh"
require_tools "xvfb xauth dbus-x11 at-spi2-core" Xvfb xauth dbus-launch dbus-send \
    /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd
. "$here/../support/x_session.sh"

fail() {
    fail_keeping "$*" "$work"/*.log
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-a11y-events.XXXXXX") || fail "cannot make a temporary folder"

start_x_server "$work"
start_accessibility_bus
note "the accessibility bus is up"

watch_app=0
limit_s=$(((started_ms + total_limit_ms - $(now_ms)) / 1000))
(
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
    export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 XDG_RUNTIME_DIR="$work/runtime" \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ORVANTA_ACCESSIBILITY_BRIDGE_REQUIRED=1
    exec timeout "$limit_s" "$tests" --gtest_filter='AccessibilityTest.*Announce*'
) >"$work/tests.log" 2>&1
status=$?
cat "$work/tests.log"
[ "$status" -eq 0 ] || fail "the tests that listen to the events failed"
grep -q '^\[  PASSED  \] [1-9]' "$work/tests.log" || fail "no test listened to the events"
note "PASSED"
