#!/usr/bin/env bash
# Makes every download of the version at HEAD into one folder, OUT (build/dist by default): the
# Debian source package (.dsc, .tar.xz) and its .deb packages, the Windows ZIP and installer,
# the page tarvelimo.html, the folder to host as a ZIP, and SHA256SUMS. It builds them in a
# clean clone of HEAD, so what is not committed is not in them, and two clones of one commit, in
# any folders, give the same bytes: every time in them is that of the newest entry of
# debian/changelog. Needs Debian's dpkg-dev, debhelper and the package's build dependencies,
# g++-mingw-w64-x86-64, nsis, python3-pil, emscripten, npm, zip and strip-nondeterminism:
# `.ci/setup dist` installs them.
# Usage: packaging/dist.sh [OUT]
set -euo pipefail
missing=()
for tool in dpkg-buildpackage dh cmake ninja x86_64-w64-mingw32-g++ makensis emcc npm zip git \
  strip-nondeterminism; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "dist.sh: not installed: ${missing[*]} (.ci/setup dist installs them, as root)" >&2
  exit 1
fi
default_out=$(realpath -m "$(dirname "$0")/../build/dist")
out=$(realpath -m "${1:-$default_out}")
cd "$(dirname "$0")/.."
if [ "$out" != "$default_out" ] && [ -n "$(ls -A "$out" 2>/dev/null)" ]; then
  echo "dist.sh: $out is not empty; the downloads go to a new or empty folder" >&2
  exit 2
fi
work=$PWD/build/dist-work

version=$(dpkg-parsechangelog -SVersion)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -STimestamp)
# The archives' times are written in local time.
export SOURCE_DATE_EPOCH TZ=UTC
# The clone's files, and so the source tarball's, have the modes that git gives them, whatever
# the builder's umask.
umask 022

# The clone's folder is named after the version, as Debian names a source folder: the source
# tarball's top folder is that name, whatever the checkout's is. Its files carry the version's
# time, since the installer keeps the times of the files it packs.
rm -rf "$work" "$out"
mkdir -p "$work" "$out"
tree=$work/tarvelimo-$version
git clone -q . "$tree"
(cd "$tree" && git ls-files -z | xargs -0 touch -h -d "@$SOURCE_DATE_EPOCH")

(cd "$tree" && dpkg-buildpackage -us -uc)
(cd "$tree" && cmake --workflow --preset windows)
(cd "$tree" && npm ci --no-audit --no-fund && cmake --workflow --preset web)

cp "$work/tarvelimo_$version.dsc" "$work/tarvelimo_$version.tar.xz" "$work"/*.deb "$out"
cp "$tree/build/windows/tarvelimo-$version-win64".{zip,exe} "$tree/build/web/tarvelimo.html" "$out"
# CPack's ZIP gives each file the builder's user and group IDs (Info-ZIP's Unix extra field);
# strip-nondeterminism sets them to 0, as the tarballs have them.
strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" \
  "$out/tarvelimo-$version-win64.zip"

# The folder to host, under a folder named after the version, in a fixed order and with fixed
# times and modes, and no attributes beyond them.
hosted=tarvelimo-$version-web
mkdir "$work/web"
cp -r "$tree/build/web/site" "$work/web/$hosted"
chmod -R u=rwX,go=rX "$work/web/$hosted"
find "$work/web/$hosted" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$work/web" && find "$hosted" -type f | LC_ALL=C sort | zip -X -D -q -@ "$out/$hosted.zip")

(cd "$out" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | xargs sha256sum \
  >"$work/SHA256SUMS")
mv "$work/SHA256SUMS" "$out"
echo "the downloads of tarvelimo $version, in $out:"
cat "$out/SHA256SUMS"
