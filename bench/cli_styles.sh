#!/usr/bin/env bash
# orvanta-render's blends, depths and dithering against its designed picture: a 16384 x 16384
# SineXY PNG (the renderer's slowest mode) with the designed blend, with OKLab and ordered
# dithering (aim: at most 2 x the designed time) and at 16 bits per channel (aim: at most 3 x),
# taking turns run after run, each figure the median of --runs runs; then the peak memory of
# every blend at 8 bits, 8 bits dithered and 16 bits (aim: at most 16 MB each). Processor time
# (user + system, all threads: on a machine others share it is steadier than the wall time,
# shown beside it) and peak memory from /usr/bin/time -v; the image goes to /dev/null through
# standard output. Only figures from one run of the script should be compared with each other.
# Runs by hand, not in CI.
#
#   bench/cli_styles.sh [--render PATH] [--runs N] [--size S]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
render="$here/build/cli/orvanta-render"
runs=3
size=16384
while [ $# -gt 0 ]; do
    case "$1" in
        --render) render="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --size) size="$2"; shift 2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
[ -x "$render" ] || { echo "no orvanta-render at $render (build it first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# measure NAME ARGS...: one run; appends "cpu-seconds kilobytes wall-seconds" to $work/NAME.
measure() {
    local name="$1"
    shift
    /usr/bin/time -v -o "$work/time" "$render" --width "$size" --height "$size" \
        --direction SineXY "$@" -o - > /dev/null
    local wall kb cpu
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {
        n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' \
        "$work/time")
    cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { print s }' "$work/time")
    kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
    echo "$cpu $kb $wall" >> "$work/$name"
}

# median COLUMN NAME: the median of a column (1 seconds, 2 kilobytes) of NAME's runs.
median() {
    sort -n -k "$1" "$work/$2" | awk -v c="$1" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

echo "SineXY ${size} x ${size} PNG, median of $runs runs"
for ((run = 1; run <= runs; run++)); do
    measure designed
    measure oklab-dithered --blend oklab --dither ordered
    measure depth16 --depth 16
done
designed=$(median 1 designed)
printf '  %-28s %8s s cpu %8s s wall %6s MB\n' "designed" "$designed" "$(median 3 designed)" \
    "$(awk -v k="$(median 2 designed)" 'BEGIN { printf "%.1f", k / 1024 }')"
for name in oklab-dithered depth16; do
    seconds=$(median 1 "$name")
    aim=$([ "$name" = depth16 ] && echo 3 || echo 2)
    printf '  %-28s %8s s cpu %8s s wall %6s MB   %.2f x designed (aim: at most %s)\n' \
        "$name" "$seconds" "$(median 3 "$name")" \
        "$(awk -v k="$(median 2 "$name")" 'BEGIN { printf "%.1f", k / 1024 }')" \
        "$(awk -v a="$seconds" -v b="$designed" 'BEGIN { print a / b }')" "$aim"
done

echo "Peak memory, one run each (aim: at most 16 MB)"
for blend in srgb linear oklab oklch; do
    for style in "--depth 8" "--dither ordered" "--depth 16"; do
        name="$blend ${style// /-}"
        name="${name// /}"
        # shellcheck disable=SC2086
        measure "$name" --blend "$blend" $style
        printf '  %-28s %8s s cpu %6s MB\n' "--blend $blend $style" "$(median 1 "$name")" \
            "$(awk -v k="$(median 2 "$name")" 'BEGIN { printf "%.1f", k / 1024 }')"
    done
done
