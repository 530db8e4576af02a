#!/usr/bin/env bash
# orvanta-render against the other ways to make a large gradation PNG: ImageMagick's convert (the
# tool a user would pick for a radial gradient) and libvips (the fastest: a lazy pipeline that
# computes rows on all cores as its PNG writer asks for them, bench/vips_ramp.cpp). Wall time and
# peak memory from /usr/bin/time -v, PNG size, and the ratios to ImageMagick, to libvips's ramp
# and to an older orvanta-render. The programs of a row group take turns, run after run, and each
# row is the median of --runs runs, so that other work on the machine weighs on all alike; only
# figures from one run of the script should be compared with each other. Runs by hand, not in CI.
#
#   bench/cli_vs_imagemagick_libvips.sh [--render PATH] [--baseline PATH] [--runs N]
#                                       [--sizes "1000 4000 16384"] [--no-imagemagick-ramp]
#
# --render    the orvanta-render to measure (default: build/cli/orvanta-render)
# --baseline  an older orvanta-render to measure beside it, with the ratio new / old
# Row groups:
#   Radial NxN red to blue, for each size: ImageMagick, orvanta-render
#   Ramp SxS black to white, left to right, S the largest size: ImageMagick (unless
#     --no-imagemagick-ramp), libvips, orvanta-render
#   SineXY SxS, the renderer's slowest mode: orvanta-render, held against libvips's ramp
# Installs imagemagick, libvips-dev and time when missing; the tests never need them.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
render="$here/build/cli/orvanta-render"
baseline=""
runs=3
sizes="1000 4000 16384"
imagemagick_ramp=1
while [ $# -gt 0 ]; do
    case "$1" in
        --render) render="$2"; shift 2 ;;
        --baseline) baseline="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --sizes) sizes="$2"; shift 2 ;;
        --no-imagemagick-ramp) imagemagick_ramp=0; shift ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
[ -x "$render" ] || { echo "no orvanta-render at $render (build it first)" >&2; exit 1; }

# shellcheck source=../scripts/deps.sh
. "$here/scripts/deps.sh"
orvanta_install imagemagick libvips-dev time g++ pkg-config
# ImageMagick itself, not a wrapper in front of it.
convert="$(command -v convert-im6.q16 || command -v convert)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Debian's policy refuses images wider than 16,000 pixels and keeps the pixel cache at 256 MiB
# (the rest goes to disk); lift both so the largest size is measured as a user with an adjusted
# policy would run it.
cat > "$work/policy.xml" <<'POLICY'
<policymap>
  <policy domain="resource" name="memory" value="16GiB"/>
  <policy domain="resource" name="map" value="16GiB"/>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="resource" name="area" value="4GP"/>
  <policy domain="resource" name="disk" value="64GiB"/>
</policymap>
POLICY
export MAGICK_CONFIGURE_PATH="$work"

# shellcheck disable=SC2046 # pkg-config's flags are words
g++ -O2 -o "$work/vips_ramp" "$here/bench/vips_ramp.cpp" $(pkg-config --cflags --libs vips)

largest=0
for n in $sizes; do [ "$n" -gt "$largest" ] && largest="$n"; done

# The command line of one program of one row group, writing `out`, into CMD.
command_for() { # group size program out
    local group="$1" n="$2" program="$3" out="$4" orvanta=""
    case "$program" in
        orvanta-render) orvanta="$render" ;;
        orvanta-old) orvanta="$baseline" ;;
    esac
    case "$group/$program" in
        radial/ImageMagick) CMD=("$convert" -size "${n}x${n}" radial-gradient:red-blue "$out") ;;
        radial/*) CMD=("$orvanta" --width "$n" --height "$n" --direction Radial
                       --colors '#FF0000,#0000FF' -o "$out") ;;
        ramp/ImageMagick) CMD=("$convert" -size "${n}x${n}" -define gradient:direction=east
                               gradient:black-white -type TrueColor -depth 8 "$out") ;;
        ramp/libvips) CMD=("$work/vips_ramp" "$n" "$out") ;;
        ramp/*) CMD=("$orvanta" --width "$n" --height "$n" --direction Horizontal
                     --colors '#000000,#FFFFFF' -o "$out") ;;
        sinexy/*) CMD=("$orvanta" --width "$n" --height "$n" --direction SineXY -o "$out") ;;
    esac
}

# One measured run: prints "seconds kilobytes bytes-of-output", or "failed".
measure() {
    local out="$1"; shift
    rm -f "$out"
    if ! /usr/bin/time -v -o "$work/time" "$@" > /dev/null 2> "$work/err"; then
        echo failed; return
    fi
    awk -v size="$(stat -c %s "$out")" '
        /Elapsed \(wall clock\)/ { n = split($NF, t, ":"); s = 0
                                   for (i = 1; i <= n; ++i) s = s * 60 + t[i] }
        /Maximum resident set size/ { kb = $NF }
        END { printf "%.2f %d %d\n", s, kb, size }' "$work/time"
}

# The median of a program's runs, time and memory each, or "failed".
median_of() { # file of runs
    if grep -q failed "$1"; then echo failed; return; fi
    local mid=$(( (runs + 1) / 2 ))
    printf '%s %s %s\n' "$(cut -d' ' -f1 "$1" | sort -n | sed -n "${mid}p")" \
        "$(cut -d' ' -f2 "$1" | sort -n | sed -n "${mid}p")" \
        "$(cut -d' ' -f3 "$1" | sort -n | sed -n "${mid}p")"
}

declare -A seconds=() # program of the current group -> median seconds
vips_ramp_seconds="-"

ratio() { [ "$1" != "-" ] && [ "$2" != "-" ] && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }' || echo "-"; }

# Runs the programs of one row group in turns, then prints a row per program.
group() { # group size label programs...
    local name="$1" n="$2" label="$3"; shift 3
    local programs=("$@") program r
    seconds=()
    for program in "${programs[@]}"; do : > "$work/runs.$program"; done
    for r in $(seq "$runs"); do
        for program in "${programs[@]}"; do
            command_for "$name" "$n" "$program" "$work/out.png"
            measure "$work/out.png" "${CMD[@]}" >> "$work/runs.$program"
        done
    done
    for program in "${programs[@]}"; do
        local result s kb bytes
        result="$(median_of "$work/runs.$program")"
        if [ "$result" = failed ]; then
            printf '%-22s %-14s failed: %s\n' "$label" "$program" "$(tail -1 "$work/err")"
            continue
        fi
        read -r s kb bytes <<< "$result"
        seconds[$program]="$s"
        [ "$name/$program" = ramp/libvips ] && vips_ramp_seconds="$s"
        printf '%-22s %-14s %9s %9.1f %12s %9s %11s %9s\n' "$label" "$program" "$s" \
            "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$bytes" \
            "$(ratio "$s" "${seconds[ImageMagick]:--}")" "$(ratio "$s" "$vips_ramp_seconds")" \
            "$(ratio "$s" "${seconds[orvanta-old]:--}")"
    done
}

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); median of $runs runs, taken in turns"
echo "$("$convert" -version | head -1)"
echo "libvips $(pkg-config --modversion vips)"
printf '\n%-22s %-14s %9s %9s %12s %9s %11s %9s\n' image program seconds "peak MB" "PNG bytes" \
    "time/IM" "time/vips" "time/old"

old=()
[ -n "$baseline" ] && old=(orvanta-old)
for n in $sizes; do
    group radial "$n" "Radial ${n}x${n}" ImageMagick "${old[@]}" orvanta-render
done
ramp_programs=(libvips "${old[@]}" orvanta-render)
[ "$imagemagick_ramp" = 1 ] && ramp_programs=(ImageMagick "${ramp_programs[@]}")
group ramp "$largest" "Ramp ${largest}x${largest}" "${ramp_programs[@]}"
group sinexy "$largest" "SineXY ${largest}x${largest}" "${old[@]}" orvanta-render
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
