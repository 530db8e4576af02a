#!/usr/bin/env bash
# The window program as a screen reader reads it, on a private virtual X server with a session bus
# and an accessibility bus of its own (AT-SPI): accessibility_tree.py reads the tree of the three
# windows through pyatspi, checks the roles, names, descriptions, relations and actions of their
# controls, opens the keypad and the color settings through those actions and ends the program
# through "終了", which must end it with status 0.
#
# usage: accessibility_check.sh ORVANTA ARTIFACT_DIR
# Exit status 0 when every check passed, 1 on the first failure (its files are then kept in
# ARTIFACT_DIR), 77 when a tool it needs is missing. Every process it starts is stopped on every
# way out, and the whole run is held under a time limit.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 ORVANTA ARTIFACT_DIR" >&2
    exit 2
fi
readonly orvanta=$1 artifacts=$2
readonly here="$(dirname "${BASH_SOURCE[0]}")"

readonly total_limit_ms=60000
. "$here/../support/program_session.sh"
# pyatspi is Debian's python3-pyatspi, for the system's own Python.
readonly python=/usr/bin/python3
require_tools "xvfb xauth xdotool dbus-x11 at-spi2-core python3-pyatspi" Xvfb xauth xdotool \
    dbus-launch dbus-send /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd "$python"
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: pyatspi is not installed (apt-get install python3-pyatspi)"
    exit 77
fi
. "$here/../support/x_session.sh"

fail() {
    fail_keeping "$*" "$work"/*.log
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-a11y.XXXXXX") || fail "cannot make a temporary folder"

start_x_server "$work"
start_accessibility_bus
note "the accessibility bus is up"

copy_program "$orvanta"
write_color_file 255 65535 16776960 16711935 4227200
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

main_window=""
poll 20 "the main window" find_visible main_window "$main_title"
note "the main window is up"

# The checks end the program; their time limit is what is left of the run's.
watch_app=0
limit_s=$(((started_ms + total_limit_ms - $(now_ms)) / 1000))
timeout "$limit_s" "$python" "$here/accessibility_tree.py" Orvanta 2>&1 | tee "$work/tree.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "the accessibility tree is not as it should be"
expect_end '"終了"'
note "PASSED"
