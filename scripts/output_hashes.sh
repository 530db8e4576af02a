#!/usr/bin/env bash
# Prints a SHA-256 line for each of about 4,700 pictures that orvanta-render makes: every direction
# mode, blend, depth and dithering, at sizes from one pixel to several bands, with and without
# repeat, reverse and offset, several color sets, and PNG at three levels. A change that must
# not move any output keeps this list identical: run it before and after and compare.
#   bash scripts/output_hashes.sh build/cli/orvanta-render > before.txt
set -euo pipefail
render=${1:-build/cli/orvanta-render}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

colorsets=("" "--colors #000000,#FFFFFF" "--colors 255,16711680,65280,8421504,16777215"
           "--colors #102030")
shapings=("" "--cycle 2.5 --reverse --offset 0.3" "--cycle 0.7 --offset -1.25")
styles=("" "--dither ordered" "--depth 16" "--blend linear" "--blend linear --dither ordered"
        "--blend linear --depth 16" "--blend oklab" "--blend oklab --dither ordered"
        "--blend oklab --depth 16" "--blend oklch" "--blend oklch --dither ordered"
        "--blend oklch --depth 16")
sizes=("1 1" "7 5" "200 100" "333 257")

run() { # name, then the options
    local name=$1
    shift
    # shellcheck disable=SC2068
    "$render" $@ -o "$work/out" 2> "$work/err" || echo "status $?: $(cat "$work/err")" > "$work/out"
    printf '%s  %s\n' "$(sha256sum < "$work/out" | cut -c1-64)" "$name"
}

for mode in 0 1 2 3 4 5 6 7; do
    for size in "${sizes[@]}"; do
        read -r w h <<< "$size"
        for style in "${styles[@]}"; do
            for shaping in "${shapings[@]}"; do
                for colors in "${colorsets[@]}"; do
                    format=raw
                    [[ $style == *"--depth 16"* ]] && format=ppm
                    opts="--direction $mode --width $w --height $h $style $shaping $colors --format $format"
                    run "$opts" $opts
                done
            done
        done
    done
    # Several bands on several threads, and the PNG encoder's levels and row kinds.
    for style in "${styles[@]}"; do
        run "--direction $mode --width 1500 --height 1100 $style --format png" \
            --direction $mode --width 1500 --height 1100 $style --format png
    done
    for level in 0 1 9; do
        run "--direction $mode --width 640 --height 480 --cycle 3 --png-level $level" \
            --direction $mode --width 640 --height 480 --cycle 3 --png-level $level --format png
    done
    run "--direction $mode --width 300 --height 200 --format bmp" \
        --direction $mode --width 300 --height 200 --format bmp
done
