#!/usr/bin/env bash
# The Debian package as a user gets it, unpacked into a temporary root (nothing is installed into
# the machine's own /usr):
#
#   1. the package holds exactly the expected files and recommends Qt's Wayland platform, the
#      icons have the sizes their folders name, and lintian reports no error;
#   2. the desktop entry passes desktop-file-validate and the AppStream metadata
#      appstreamcli validate --no-net, with no error or warning; both name the package's version;
#   3. the manual pages (orvanta's also in Japanese) render without a warning, and both pages of
#      orvanta hold the keys table of the README's "Keyboard and accessibility";
#   4. the installed orvanta-render and orvanta print the package's version, and orvanta-render
#      renders a PNG;
#   5. the installed orvanta, started on a private X server with HOME a fresh folder: no message,
#      the main window shows, ~/.config/Orvanta/colorset.dat holds the bytes of the first start
#      and nothing is written beside the program; started again over a damaged colorset.dat: its
#      messages show and the file is rewritten; a copy, then "終了": the helper in the package's
#      libexec folder keeps the picture on the clipboard until another program takes it;
#   6. the MIME type of color setting files, registered from the package's files in a private
#      XDG_DATA_HOME as the system's triggers would: xdg-mime names it for a file that starts with
#      "ColorCount:" (a .dat file or one without extension), and not for another .dat file; xdg-open of a damaged
#      color setting file starts the installed orvanta with it, whose load messages show over
#      the main window, and colorset.dat stays as it was.
#
# usage: check_install.sh PACKAGE.deb ARTIFACT_DIR
# Exit status 0 when every step passed, 1 on the first failure (a screenshot and the logs are then
# kept in ARTIFACT_DIR). Every process it starts is stopped on every way out.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 PACKAGE.deb ARTIFACT_DIR" >&2
    exit 2
fi
readonly package=$(realpath "$1") artifacts=$2
readonly source_dir=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
readonly total_limit_ms=150000
. "$source_dir/tests/support/x_session.sh"

# Every file the package installs, below /usr. Add a line for each new one.
readonly id=org.orvanta.orvanta
readonly expected_files="\
bin/orvanta
bin/orvanta-render
share/applications/$id.desktop
share/bash-completion/completions/orvanta-render
share/doc/orvanta/README.md.gz
share/doc/orvanta/changelog.Debian.gz
share/doc/orvanta/changelog.gz
share/doc/orvanta/copyright
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/16x16/apps/$id.png
share/icons/hicolor/22x22/apps/$id.png
share/icons/hicolor/24x24/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/lintian/overrides/orvanta
share/man/ja/man1/orvanta.1.gz
share/man/man1/orvanta-render.1.gz
share/man/man1/orvanta.1.gz
share/metainfo/$id.metainfo.xml
share/mime/packages/$id.xml
libexec/orvanta/orvanta-clipboard"

fail() {
    fail_keeping "$*" "$work"/*.log "${colorset:-}"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-install.XXXXXX") || fail "cannot make a temporary folder"
readonly root="$work/root" usr="$work/root/usr" home="$work/home"
readonly colorset="$home/.config/Orvanta/colorset.dat"

# ---- 1. The package's files, lintian ----
dpkg-deb -x "$package" "$root" || fail "dpkg-deb cannot unpack $package"
package_version=$(dpkg-deb -f "$package" Version) || fail "the package has no version"
# The programs and the metadata carry Orvanta's own version, the package's without its Debian
# revision.
version=${package_version%-*}
listed=$(cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$listed" = "$(LC_ALL=C sort <<<"$expected_files")" ] \
    || fail "the installed files differ from the expected list:
$(diff <(LC_ALL=C sort <<<"$expected_files") <(echo "$listed"))"
note "the package holds the expected files (version $package_version)"
[[ " $(dpkg-deb -f "$package" Recommends | tr ',' ' ') " == *" qt6-wayland "* ]] \
    || fail "the package does not recommend qt6-wayland"
note "the package recommends qt6-wayland"
for icon in "$usr"/share/icons/hicolor/*x*/apps/$id.png; do
    size=${icon#"$usr"/share/icons/hicolor/}
    size=${size%%x*}
    # The PNG's width and height, from its header.
    [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')" \
        = "0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ] \
        || fail "$icon is not $size x $size pixels"
done
note "the icons have the sizes their folders name"

lintian --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1
grep -q '^E:' "$work/lintian.log" && fail "lintian reports errors: $(grep '^E:' "$work/lintian.log")"
note "lintian: no errors$(grep -c '^W:' "$work/lintian.log" | sed 's/^0$//; s/^[1-9].*/, & warnings (lintian.log)/')"

# ---- 2. The validators ----
desktop-file-validate "$usr/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 \
    || fail "desktop-file-validate failed"
[ -s "$work/desktop.log" ] && fail "desktop-file-validate: $(cat "$work/desktop.log")"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
    || fail "appstreamcli validate failed: $(cat "$work/appstream.log")"
grep -E '^(E|W): ' "$work/appstream.log" && fail "appstreamcli reports errors or warnings"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" \
    || fail "the metadata does not name release $version"
note "desktop-file-validate and appstreamcli validate: no error or warning"

# ---- 3. The manual pages ----
# The keys of the README's keyboard table, one row a line ("Alt+W, Alt+H, Alt+R, Alt+O").
keys=$(awk '/^\| Keys \|/ { table = 1; next } table && !/^\|/ { exit }
    table && !/^\|---/ { split($0, cell, " *\\| *"); gsub("`", "", cell[2]); print cell[2] }' \
    "$source_dir/README.md")
[ "$(wc -l <<<"$keys")" -ge 10 ] || fail "cannot read the keys table of README.md: $keys"
for page in "$usr"/share/man/man1/*.1.gz "$usr"/share/man/ja/man1/*.1.gz; do
    name=${page#"$usr"/share/man/}
    warnings=$(zcat "$page" | preconv -e UTF-8 | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$name renders with warnings: $warnings"
    MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" >"$work/man.log" 2>&1 \
        || fail "man -l $name failed"
    grep -q "^EXIT STATUS\|^FILES\|^ﾌｧｲﾙ" "$work/man.log" || fail "$name lacks its sections"
    grep -q "warning" "$work/man.log" && fail "man -l $name warns: $(grep warning "$work/man.log")"
    case $name in
    man1/orvanta.1.gz | ja/man1/orvanta.1.gz)
        grep -q "^KEYBOARD\|^ｷｰﾎﾞｰﾄﾞ" "$work/man.log" || fail "$name has no keyboard section"
        while IFS= read -r row; do
            grep -qF -- "$row" "$work/man.log" || fail "$name lacks the keys \"$row\""
        done <<<"$keys"
        ;;
    esac
done
note "the manual pages render without warnings; both pages of orvanta list the README's keys"

# ---- 4. The installed programs answer ----
[ "$("$usr/bin/orvanta-render" --version)" = "orvanta-render $version" ] \
    || fail "orvanta-render --version does not print $version"
[ "$("$usr/bin/orvanta" --version)" = "orvanta $version" ] \
    || fail "orvanta --version does not print $version"
"$usr/bin/orvanta" --help | grep -q "configuration folder" \
    || fail "orvanta --help does not say that it keeps its color set in the configuration folder"
"$usr/bin/orvanta-render" --width 64 --height 16 --direction Radial -o "$work/render.png" \
    >"$work/orvanta-render.log" 2>&1 || fail "the installed orvanta-render cannot render"
[ "$(head -c 8 "$work/render.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
    || fail "the installed orvanta-render did not write a PNG"
note "the installed programs print version $version; orvanta-render renders"

# ---- 5. The installed window program on a private X server ----
for tool in Xvfb xauth xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install xvfb xauth xdotool)"
done
start_x_server "$work"
mkdir -p "$home" "$work/runtime" && chmod 700 "$work/runtime"
before=$(ls -A "$usr/bin")

start_orvanta() { # LOG [COMMAND...]: the installed orvanta, or COMMAND that starts it
    local log=$1
    shift
    [ $# -gt 0 ] || set -- "$usr/bin/orvanta"
    (
        unset WAYLAND_DISPLAY XDG_CONFIG_HOME QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
        export HOME="$home" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
        cd "$work" && exec "$@"
    ) >"$work/$log" 2>&1 &
    app_pid=$!
}
end_orvanta() {
    stop "$app_pid"
    app_pid=""
}

# A first start: no message, the window, the file of the creation state.
start_orvanta first-start.log
main_window=""
poll 20 "the main window" find_visible main_window "$main_title"
sleep 0.5
visible "$box_title" && fail "a message box showed at the first start"
[ -f "$colorset" ] || fail "no colorset.dat in $home/.config/Orvanta"
cmp -s "$colorset" "$source_dir/tests/colorfile/data/creation_state.dat" \
    || fail "colorset.dat does not hold the creation state"
[ "$(ls -A "$usr/bin")" = "$before" ] || fail "the program wrote beside itself: $(ls -A "$usr/bin")"
note "first start: the window, no message, ~/.config/Orvanta/colorset.dat as created"
end_orvanta

# A damaged file: its messages show before the window, each answered with Return; then rewritten.
printf 'ColorCount: 5\r\nColor01: 1\r\n' >"$colorset"
start_orvanta damaged-start.log
messages=0
box=""
answer_box() {
    find_visible box "$box_title" || return 1
    { timeout 5 xdotool windowfocus --sync "$box" && timeout 5 xdotool key Return; } \
        || fail "xdotool could not press Return on a message"
    messages=$((messages + 1))
    poll 10 "message $messages to close" box_closed
}
box_closed() { # the answered box has gone (the next message is another window of the same title)
    local next=""
    ! find_visible next "$box_title" || [ "$next" != "$box" ]
}
main_shown() {
    answer_box
    find_visible main_window "$main_title"
}
poll 20 "the messages and the main window" main_shown
# Too few colors for the declared count: the record that fails, then the preset that replaces it.
((messages == 2)) || fail "$messages messages instead of 2 for a damaged colorset.dat"
visible "$box_title" && fail "a message box is still up beside the main window"
cmp -s "$colorset" "$source_dir/tests/colorfile/data/creation_state.dat" \
    || fail "the damaged colorset.dat was not rewritten with the rainbow preset"
note "damaged file: $messages messages answered, colorset.dat rewritten"
end_orvanta

# A copy outlives the installed program: at its end it hands the picture to the clipboard helper
# it finds in its own libexec folder, which serves it until another program takes the clipboard.
command -v xclip >/dev/null || fail "xclip is missing (apt-get install xclip)"
start_orvanta copy-start.log
poll 20 "the main window" find_visible main_window "$main_title"
timeout 5 xdotool mousemove --window "$main_window" 102 193 click 1 \
    || fail "xdotool could not click \"ｺﾋﾟｰ\"" # the copy button
box=""
poll 10 "the copy message" find_visible box "$box_title"
{ timeout 5 xdotool windowfocus --sync "$box" && timeout 5 xdotool key Return; } \
    || fail "xdotool could not press Return on the copy message"
poll 10 "the copy message to close" no_visible "$box_title"
watch_app=0
timeout 5 xdotool mousemove --window "$main_window" 172 193 click 1 \
    || fail "xdotool could not click \"終了\""
orvanta_ended() { ! alive "$app_pid"; }
poll 10 "Orvanta to end after \"終了\"" orvanta_ended
app_pid=""
kept_clipboard_png "$usr/libexec/orvanta/orvanta-clipboard" "$work/kept.png"
take_clipboard_from_helper
note "after the end, the installed helper kept the copy until another program took the clipboard"

# ---- 6. The MIME type: xdg-mime by content, xdg-open starts the installed orvanta ----
for tool in xdg-mime xdg-open gio update-mime-database update-desktop-database; do
    command -v "$tool" >/dev/null \
        || fail "$tool is missing (apt-get install xdg-utils libglib2.0-bin shared-mime-info)"
done
readonly data="$home/.local/share"
mkdir -p "$data/mime/packages" "$data/applications"
cp "$usr/share/mime/packages/$id.xml" "$data/mime/packages/"
cp "$usr/share/applications/$id.desktop" "$data/applications/"
update-mime-database "$data/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database failed"
update-desktop-database "$data/applications" >>"$work/mime.log" 2>&1 \
    || fail "update-desktop-database failed"
desktop_env() { # COMMAND...: as the desktop runs it, GNOME's way (gio) of finding types and apps
    env HOME="$home" XDG_DATA_HOME="$data" XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=GNOME \
        PATH="$usr/bin:$PATH" "$@"
}
mkdir -p "$work/files"
printf 'ColorCount: 3\r\nColor01: 255\r\nColor02: 65280\r\n' >"$work/files/damaged.dat"
cp "$colorset" "$work/files/saved colors"
printf 'Some other program\x27s data\n' >"$work/files/other.dat"
for file in "damaged.dat:application/x-orvanta-colorset" \
    "saved colors:application/x-orvanta-colorset" "other.dat:"; do
    type=$(desktop_env xdg-mime query filetype "$work/files/${file%%:*}" 2>>"$work/mime.log")
    if [ -n "${file#*:}" ]; then
        [ "$type" = "${file#*:}" ] || fail "xdg-mime names ${file%%:*} $type, not ${file#*:}"
    else
        [ "$type" != application/x-orvanta-colorset ] || fail "xdg-mime claims ${file%%:*}"
    fi
done
note "xdg-mime: files that start with ColorCount: are application/x-orvanta-colorset, others not"
kept=$(cat "$colorset")
start_orvanta xdg-open.log env XDG_DATA_HOME="$data" XDG_DATA_DIRS=/usr/share \
    XDG_CURRENT_DESKTOP=GNOME PATH="$usr/bin:$PATH" xdg-open "$work/files/damaged.dat"
# xdg-open hands the file to the desktop's launcher and ends; the orvanta it started is found by
# its program file, so that it is stopped on every way out.
opened_orvanta() {
    local process
    for process in /proc/[0-9]*; do
        if [ "$(readlink "$process/exe" 2>/dev/null)" = "$usr/bin/orvanta" ]; then
            app_pid=${process#/proc/}
            return 0
        fi
    done
    return 1
}
other_pids+=("$app_pid") # xdg-open itself
poll 20 "orvanta started by xdg-open" opened_orvanta
messages=0
poll 20 "the main window and the damaged file's messages" main_shown
# Two colors where three are declared: the record that fails, then the preset that replaces it.
while ((messages < 2)) && find_visible box "$box_title"; do
    answer_box
done
((messages == 2)) || fail "$messages messages instead of 2 for the damaged file xdg-open opened"
[ "$(cat "$colorset")" = "$kept" ] || fail "opening a file by xdg-open changed colorset.dat"
note "xdg-open started the installed orvanta with the file: its 2 load messages showed"
end_orvanta
note "PASSED"
