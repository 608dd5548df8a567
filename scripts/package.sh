#!/usr/bin/env bash
# Builds Kadrel's Debian package the Debian way (dpkg-buildpackage, debhelper)
# and leaves it in the source folder as kadrel_<version>_<arch>.deb, with its
# .buildinfo and .changes beside it. Installs the build's own dependencies first, with sudo
# when not run as root. Install the package with
#   sudo apt install ./kadrel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

# The package carries the version the program itself does: the one of
# CMake's project(), which debian/changelog must name.
version=$(sed -n 's/^project(Kadrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
changelog=$(sed -n '1s/^kadrel (\([^)]*\)).*/\1/p' debian/changelog)
if [ -z "$version" ] || [ "$version" != "$changelog" ]; then
  echo "debian/changelog is at ${changelog:-?}, CMakeLists.txt at ${version:-?}:" \
       "add a changelog entry for $version" >&2
  exit 1
fi

# The tools that build a package and check it, then whatever debian/control
# names as Build-Depends and this machine lacks.
scripts/install-deps.sh --only dpkg-dev debhelper fakeroot lintian appstream \
  desktop-file-utils man-db
unmet=$(dpkg-checkbuilddeps 2>&1 | sed -n 's/.*Unmet build dependencies: //p' |
        sed 's/([^)]*)//g; s/|/ /g')
if [ -n "$unmet" ]; then
  echo "Installing the build dependencies: $unmet"
  # One word per package: the list is split on purpose.
  scripts/install-deps.sh --only $unmet
fi

# Built from a copy of the sources, so that the tree's own build folders stay
# out of it and debhelper's leftovers out of the tree.
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
work=build-deb
rm -rf "$work"
mkdir -p "$work/kadrel-$version"
tar -cf - CMakeLists.txt .clang-format src share debian | tar -xf - -C "$work/kadrel-$version"
# As many compilers at once as the machine has, unless the caller says.
jobs=$(nproc 2>/dev/null || echo 2)
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$jobs}
(cd "$work/kadrel-$version" && dpkg-buildpackage -us -uc -b)

deb=kadrel_${version}_${arch}.deb
# The package, its debugging symbols, and the two files that describe them.
shopt -s nullglob
for file in "$work"/*.deb "$work"/*.ddeb "$work"/*.buildinfo "$work"/*.changes; do
  mv -f "$file" .
done
rm -rf "$work"
echo "The package is $deb"
