#!/usr/bin/env bash
# The bash completion of orvanta-render, as bash drives it: for each command line below, the
# words as bash splits them (at blanks and at "=", one of COMP_WORDBREAKS), the completion
# function, and the candidates it offers.
#
# usage: completion_check.sh COMPLETION_FILE ORVANTA_RENDER
# Exit status 0 when every line completes as expected, 1 otherwise, 77 when bash-completion is
# not installed.
set -uo pipefail
completion=$(realpath "$1") render=$(realpath "$2")
readonly completion render
framework=/usr/share/bash-completion/bash_completion
if [ ! -r "$framework" ]; then
    echo "SKIPPED: bash-completion is not installed (apt-get install bash-completion)"
    exit 77
fi
. "$framework"
. "$completion"

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-completion.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" && touch colors.dat palette.gpl other.txt

failures=0
# expect LINE CANDIDATES: the candidates ("A B C", sorted) offered for the end of the command line
# LINE (after "orvanta-render "). bash splits the line into words at blanks and makes each "=" a
# word of its own.
expect() {
    local line="$1"
    local -a words=()
    local token
    for token in $line; do
        while [[ $token == *=* ]]; do
            [ -n "${token%%=*}" ] && words+=("${token%%=*}")
            words+=("=")
            token=${token#*=}
        done
        [ -n "$token" ] && words+=("$token")
    done
    [[ $line == *[=\ ] ]] && words+=("")
    COMP_WORDS=("$render" "${words[@]}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$render $line"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _orvanta_render "$render" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    if [ "$got" != "$2" ]; then
        echo "FAILED: orvanta-render $line: offered '$got', expected '$2'"
        failures=$((failures + 1))
    fi
}

expect "--direction Ra" "Radial"
expect "--direction=Ra" "Radial"
expect "--direction=Sine" "SineX SineXY SineY"
expect "--width 3 --format=p" "png ppm"
expect "--format p" "png ppm"
expect "--colors-file=" "colors.dat palette.gpl"
expect "--progress=" "always"
expect "--progress oth" "other.txt"
expect "--prog" "--progress"
expect "--output=oth" "other.txt"
expect "-o oth" "other.txt"
expect "--width=" ""
expect "--reverse=" ""
expect "--png-l" "--png-level"
expect "--colors-f" "--colors-file"
expect "--blend ok" "oklab oklch"
expect "--blend=" "linear oklab oklch srgb"
expect "--depth " "16 8"
expect "--dither=o" "ordered"
expect "--di" "--direction --dither"
expect "--bl" "--blend"

[ "$failures" -eq 0 ] && echo "PASSED" && exit 0
exit 1
