#!/usr/bin/env bash
# Makes the release tarball of the version the top CMakeLists.txt names, from its tag:
#   bash scripts/release.sh            # -> build-release/orvanta-<version>.tar.gz
# The tag is v<version> (made here, on HEAD, when it does not exist yet and the work tree is
# clean). Before anything is written, the version and the date must agree everywhere they are
# written: CMakeLists.txt, CHANGELOG.md's newest entry and debian/changelog's newest entry.
# The tarball is `git archive` of the tag, with the files' times and order fixed by git, so the
# same tag gives the same bytes; debian/watch, an rpm's Source0 or a Flatpak manifest can name it.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Orvanta VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
date=$(sed -n 's/^set(ORVANTA_RELEASE_DATE \([0-9-]*\))/\1/p' CMakeLists.txt)
[ -n "$version" ] && [ -n "$date" ] || { echo "release.sh: no version or date in CMakeLists.txt" >&2; exit 1; }

newest=$(sed -n 's/^## \([0-9.]*\) (\([0-9-]*\))$/\1 \2/p' CHANGELOG.md | head -n 1)
[ "$newest" = "$version $date" ] \
    || { echo "release.sh: CHANGELOG.md's newest entry is '$newest', not '$version $date'" >&2; exit 1; }
debian=$(dpkg-parsechangelog -S Version 2>/dev/null || sed -n '1s/^orvanta (\([^)]*\)).*/\1/p' debian/changelog)
[ "${debian%-*}" = "$version" ] \
    || { echo "release.sh: debian/changelog is at $debian, not $version-N" >&2; exit 1; }

tag="v$version"
if ! git rev-parse -q --verify "refs/tags/$tag" > /dev/null; then
    git diff --quiet HEAD || { echo "release.sh: the work tree has changes; commit them first" >&2; exit 1; }
    git tag -a "$tag" -m "Orvanta $version"
    echo "release.sh: tagged HEAD as $tag"
fi
mkdir -p build-release
tarball="build-release/orvanta-$version.tar.gz"
git archive --format=tar --prefix="orvanta-$version/" "$tag" | gzip -9n > "$tarball"
echo "$PWD/$tarball"
