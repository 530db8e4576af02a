#!/usr/bin/env bash
# Builds the Debian package from the sources as they are in this folder: their files (what git
# tracks and what it does not ignore) become the upstream tarball build-package/orvanta_<version>
# .orig.tar.gz, unpacked beside it with debian/ added, and dpkg-buildpackage builds the source
# package and the binary package there, with Debian's flags and hardening, running the tests unless
# DEB_BUILD_OPTIONS has nocheck. Installs what is missing first. The .deb's path is the last line
# printed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
orvanta_install "${ORVANTA_BUILD_PACKAGES[@]}" "${ORVANTA_PACKAGE_PACKAGES[@]}"

version=$(sed -n 's/^project(Orvanta VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
debian_version=$(dpkg-parsechangelog -S Version)
[ "${debian_version%-*}" = "$version" ] \
    || { echo "package.sh: debian/changelog is at $debian_version, not $version-N" >&2; exit 1; }

out=build-package
rm -rf "$out"
mkdir -p "$out"
# The same files give the same tarball: names sorted, times, owners and modes fixed.
epoch=$(dpkg-parsechangelog -S Timestamp)
git ls-files -z --cached --others --exclude-standard \
    | grep -zv '^debian/' \
    | tar --null -T - --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
          --mode=go-w --transform "s|^|orvanta-$version/|" -cf - \
    | gzip -9n > "$out/orvanta_$version.orig.tar.gz"
tar -xzf "$out/orvanta_$version.orig.tar.gz" -C "$out"
cp -a debian "$out/orvanta-$version/"

# ccache, where it is installed, shares objects between package builds.
if command -v ccache > /dev/null; then
    export ORVANTA_CMAKE_OPTIONS="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    export CCACHE_BASEDIR="$PWD/$out/orvanta-$version"
fi
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$(nproc)"
(cd "$out/orvanta-$version" && dpkg-buildpackage -us -uc) > "$out/build.log" 2>&1 \
    || { tail -n 60 "$out/build.log" >&2; echo "package.sh: dpkg-buildpackage failed ($out/build.log)" >&2; exit 1; }
package=$(ls "$PWD/$out"/orvanta_"$debian_version"_*.deb)
echo "$package"
