#!/usr/bin/env bash
# orvanta-render against ImageMagick's convert, the tool a user would otherwise pick for a radial
# gradient, at 1000 x 1000, 4000 x 4000 and 16384 x 16384: wall time and peak memory from /usr/bin/time -v (median
# of --runs runs each), PNG size, and the ratios. Runs by hand, not in CI; the machine should be
# otherwise idle, and only figures from one run should be compared with each other.
#
#   bench/cli_vs_imagemagick.sh [--render PATH] [--baseline PATH] [--runs N] [--sizes "1000 4000"]
#
# --render    the orvanta-render to measure (default: build/cli/orvanta-render)
# --baseline  an older orvanta-render to measure beside it, with the ratio new / old
# Also measures SineXY at the largest size, the renderer's slowest mode, for ours and the
# baseline (ImageMagick has no such gradient). Installs imagemagick and time when missing.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
render="$here/build/cli/orvanta-render"
baseline=""
runs=3
sizes="1000 4000 16384"
while [ $# -gt 0 ]; do
    case "$1" in
        --render) render="$2"; shift 2 ;;
        --baseline) baseline="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --sizes) sizes="$2"; shift 2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
[ -x "$render" ] || { echo "no orvanta-render at $render (build it first)" >&2; exit 1; }

# shellcheck source=../scripts/deps.sh
. "$here/scripts/deps.sh"
orvanta_install imagemagick time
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

# The median of --runs runs, time and memory each.
median_of() {
    local out="$1"; shift
    for _ in $(seq "$runs"); do measure "$out" "$@"; done > "$work/runs"
    if grep -q failed "$work/runs"; then echo "failed"; return; fi
    local mid=$(( (runs + 1) / 2 ))
    printf '%s %s %s\n' "$(cut -d' ' -f1 "$work/runs" | sort -n | sed -n "${mid}p")" \
        "$(cut -d' ' -f2 "$work/runs" | sort -n | sed -n "${mid}p")" \
        "$(cut -d' ' -f3 "$work/runs" | sort -n | sed -n "${mid}p")"
}

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); median of $runs runs"
echo "$("$convert" -version | head -1)"
printf '\n%-22s %-14s %9s %9s %12s %11s %11s\n' image program seconds "peak MB" "PNG bytes" \
    "time/IM" "time/old"

row() { # image program seconds kb bytes im-seconds old-seconds
    local ratio_im="-" ratio_old="-"
    [ "$6" != "-" ] && ratio_im="$(awk -v a="$3" -v b="$6" 'BEGIN { printf "%.3f", a / b }')"
    [ "$7" != "-" ] && ratio_old="$(awk -v a="$3" -v b="$7" 'BEGIN { printf "%.3f", a / b }')"
    printf '%-22s %-14s %9s %9.1f %12s %11s %11s\n' "$1" "$2" "$3" "$(awk -v k="$4" 'BEGIN { print k / 1024 }')" \
        "$5" "$ratio_im" "$ratio_old"
}

compare() { # label im-args-or-empty orvanta-args...
    local label="$1" im="$2"; shift 2
    local im_s="-" old_s="-" r
    if [ -n "$im" ]; then
        r="$(median_of "$work/im.png" "$convert" $im "$work/im.png")"
        if [ "$r" = failed ]; then
            printf '%-22s %-14s failed: %s\n' "$label" ImageMagick "$(tail -1 "$work/err")"
        else
            read -r im_s kb bytes <<< "$r"
            row "$label" ImageMagick "$im_s" "$kb" "$bytes" - -
        fi
    fi
    if [ -n "$baseline" ]; then
        r="$(median_of "$work/old.png" "$baseline" "$@" -o "$work/old.png")"
        read -r old_s kb bytes <<< "$r"
        row "$label" "orvanta (old)" "$old_s" "$kb" "$bytes" "$im_s" -
    fi
    r="$(median_of "$work/new.png" "$render" "$@" -o "$work/new.png")"
    read -r s kb bytes <<< "$r"
    row "$label" orvanta-render "$s" "$kb" "$bytes" "$im_s" "$old_s"
}

largest=0
for n in $sizes; do
    compare "Radial ${n}x${n}" "-size ${n}x${n} radial-gradient:red-blue" \
        --width "$n" --height "$n" --direction Radial --colors '#FF0000,#0000FF'
    [ "$n" -gt "$largest" ] && largest="$n"
done
compare "SineXY ${largest}x${largest}" "" --width "$largest" --height "$largest" --direction SineXY
