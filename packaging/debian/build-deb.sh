#!/usr/bin/env bash
# Makes the Debian package of a build folder configured with the deb preset, as Debian's own
# helpers would: the program stripped as dh_strip strips it, the manual page and changelog
# compressed with gzip -9n, the copyright file, Depends from dpkg-shlibdeps, and every time
# stamp that of the last commit, so that two builds of one commit give the same bytes.
# Usage: build-deb.sh BUILD_DIR VERSION
set -euo pipefail

build=$(cd "$1" && pwd)
version=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

fail() { echo "build-deb: $*" >&2; exit 1; }

for tool in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog strip gzip md5sum; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing; it comes with Debian's dpkg-dev: sudo apt-get install dpkg-dev"
done
[ "$(dpkg-parsechangelog -l "$here/changelog" -SVersion)" = "$version" ] ||
  fail "packaging/debian/changelog has no entry for version $version"

# The time stamp of the last commit, or of the changelog outside a git checkout.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null ||
                      dpkg-parsechangelog -l "$here/changelog" -STimestamp)
fi
export SOURCE_DATE_EPOCH

# The package's tree is put together where dpkg-shlibdeps expects it, under a debian/control of
# its own from which it reads the package's name.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/debian"
printf 'Source: tarvelimo\n\nPackage: tarvelimo\nArchitecture: any\n' > "$scratch/debian/control"
root="$scratch/debian/tarvelimo"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
strip --remove-section=.comment --remove-section=.note "$root/usr/bin/tarvelimo"
gzip -9n "$root/usr/share/man/man1/tarvelimo.1"
doc="$root/usr/share/doc/tarvelimo"
mkdir -p "$doc" "$root/usr/share/lintian/overrides"
cp "$here/copyright" "$doc/copyright"
gzip -9n < "$here/changelog" > "$doc/changelog.gz"
cp "$here/lintian-overrides" "$root/usr/share/lintian/overrides/tarvelimo"

mkdir "$root/DEBIAN"  # what tells dpkg-shlibdeps where the package's tree begins
depends=$(cd "$scratch" && dpkg-shlibdeps -O -edebian/tarvelimo/usr/bin/tarvelimo)
depends=${depends#shlibs:Depends=}
[ -n "$depends" ] || fail "dpkg-shlibdeps found no dependencies"

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/tarvelimo"
installed_size=$(find "$root/usr" -type f -printf '%s\n' | awk '{ k += int(($1 + 1023) / 1024) } END { print k }')
architecture=$(dpkg --print-architecture)

(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$root/DEBIAN/md5sums"
sed -e "s/@VERSION@/$version/" -e "s/@ARCHITECTURE@/$architecture/" \
    -e "s/@DEPENDS@/$depends/" -e "s/@INSTALLED_SIZE@/$installed_size/" \
    "$here/control.in" > "$root/DEBIAN/control"
chmod 0644 "$root/DEBIAN/md5sums" "$root/DEBIAN/control"
find "$root" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

package="$build/tarvelimo_${version}_${architecture}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "$package"
