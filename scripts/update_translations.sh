#!/usr/bin/env bash
# Brings translations/*.ts up to date with the texts of the windows (ui/): new texts come in
# unfinished, for Qt Linguist; texts that are gone are dropped. The test command runs the same
# script on copies and fails when they differ (tests/translations/translations_check.sh).
#
# usage: scripts/update_translations.sh [TS-FILE...]   (default: every translations/*.ts)
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate=$(command -v lupdate)
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(translations/*.ts)
# No source locations: a .ts changes only when a text does. -I . lets lupdate read the windows'
# headers (#include "ui/main_window.h"), and so their namespace.
"$lupdate" -silent -locations none -no-ui-lines -no-obsolete -I . ui -ts "${files[@]}"
