#!/usr/bin/env bash
# The translations are complete and up to date with the windows' texts:
#   1. scripts/update_translations.sh, run on copies, changes nothing: a
#      text shown without tr() is found by language_tests; one added with tr() but not
#      to the .ts files, or one that is gone from ui/, makes the copies differ;
#   2. no entry is unfinished, obsolete or vanished.
#
# usage: translations_check.sh SOURCE_DIR
# Exit status 0 when both hold, 1 otherwise, 77 when lupdate is missing.
set -uo pipefail
source_dir=$1
[ -x /usr/lib/qt6/bin/lupdate ] || command -v lupdate >/dev/null || {
    echo "SKIPPED: lupdate is not installed (apt-get install qt6-l10n-tools)"
    exit 77
}
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-translations.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$source_dir" || exit 1
status=0
for ts in translations/*.ts; do
    cp "$ts" "$work/"
    copy="$work/$(basename "$ts")"
    bash scripts/update_translations.sh "$copy" 2>/dev/null
    if ! diff -u "$ts" "$copy"; then
        echo "FAILED: $ts is not up to date with ui/: run scripts/update_translations.sh and translate what is new"
        status=1
    fi
    if grep -n 'type="\(unfinished\|obsolete\|vanished\)"' "$ts"; then
        echo "FAILED: $ts has unfinished or obsolete entries (above): translate them in Qt Linguist"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "PASSED: $(ls translations/*.ts | wc -l) translations complete and up to date"
exit "$status"
