# Installs, with apt-get, whatever of the given Debian packages is missing. Sourced by run.sh and
# test.sh; needs root (or sudo) only when something is missing.
orvanta_install() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the programs needs, and the Japanese font their captions are drawn with; Qt's
# translation tools (lrelease compiles translations/*.ts) and Qt's own translations, which the
# program loads for its dialogs; the compiler cache; the manual page writer and the SVG renderer
# that draws the icon's PNGs; the compressor of the PNG encoder; the X client library the check
# for a clipboard manager calls.
ORVANTA_BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools
                        qt6-translations-l10n libgl-dev libpng-dev zlib1g-dev libdeflate-dev
                        libxcb1-dev fonts-ipafont-gothic fonts-dejavu-core ccache help2man
                        librsvg2-bin)
# What building and checking the Debian package adds: dpkg-buildpackage (dpkg-dev) with debhelper
# and the pkg-config Debian builds with, the validators of the desktop entry and the AppStream
# metadata (appstreamcli and appstream-glib's), lintian, and groff to render the manual pages.
ORVANTA_PACKAGE_PACKAGES=(dpkg-dev debhelper pkgconf file desktop-file-utils appstream appstream-util
                          lintian groff-base man-db)
# What the tests and benchmarks add: the test framework, Google Benchmark, the X server,
# keyboard driver and clipboard reader of the end-to-end checks; for their Wayland runs the two
# compositors (GNOME's mutter, with the session bus it needs, and weston), the Wayland clipboard
# reader and Qt's Wayland platform; the accessibility bus and the Python reader of the
# accessibility check; setpriv (util-linux) for the permission cases that run as an ordinary user,
# the second compiler every change must build with, the formatter the sources are checked
# against, and the framework the bash completion of orvanta-render runs in; the palettes and
# gradients GIMP ships (read by the color file tests, which skip without them), and the desktop's
# own tools that find a file's MIME type and open it (xdg-mime, xdg-open, gio,
# update-mime-database, update-desktop-database) for the install check.
ORVANTA_TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth xdotool xclip mutter dbus-x11
                       weston wl-clipboard qt6-wayland at-spi2-core python3-pyatspi locales
                       util-linux clang clang-format git bash-completion gimp-data xdg-utils
                       libglib2.0-bin shared-mime-info)

# The number tests run once under a locale whose decimal point is a comma; a person may start
# Orvanta under LANG=ja_JP.UTF-8 or en_US.UTF-8, so those locales exist too.
orvanta_test_locales() {
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    for locale in de_DE ja_JP en_US; do
        locale -a 2>/dev/null | grep -qi "^$locale\.utf-\?8$" && continue
        $sudo localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
    done
}
