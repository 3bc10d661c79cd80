#!/usr/bin/env bash
# Installs a build with cmake --install and as its Debian package, each into a folder of its
# own, and runs a session with the program from there. Usage: package_test.sh DEB_BUILD_DIR
# (a build folder of the deb preset, whose package has been made).
set -euo pipefail

build=$(cd "$1" && pwd)
transcripts=$(cd "$(dirname "$0")/transcripts" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v dpkg-deb >/dev/null || { echo "package_test: dpkg-deb is not installed" >&2; exit 1; }

fail() { echo "$1" >&2; exit 1; }

check_tree() {  # check_tree WHAT PREFIX MANUAL_PAGE: the program and its manual page work there
  local what=$1 prefix=$2 manual=$3
  [ -f "$prefix/share/man/man1/$manual" ] || fail "$what: no manual page $manual"
  printf 'B\n1010\nn\n' | "$prefix/bin/tarvelimo" > "$work/output"
  cmp "$work/output" "$transcripts/binary.txt" || fail "$what: the session differs"
  echo "$what: ok"
}

cmake --install "$build" --prefix "$work/installed" >/dev/null
check_tree "cmake --install" "$work/installed" tarvelimo.1

package=$(ls "$build"/tarvelimo_*.deb)
[ "$(dpkg-deb -f "$package" Package)" = tarvelimo ] || fail "package: wrong name"
dpkg-deb -f "$package" Version Depends
dpkg-deb -f "$package" Depends | grep -q 'libc6' || fail "package: no Depends"
dpkg-deb -x "$package" "$work/unpacked"
check_tree "$(basename "$package")" "$work/unpacked/usr" tarvelimo.1.gz
for file in copyright changelog.gz; do
  [ -f "$work/unpacked/usr/share/doc/tarvelimo/$file" ] || fail "package: no $file"
done
grep -q '^License: Expat' "$work/unpacked/usr/share/doc/tarvelimo/copyright" ||
  fail "package: the copyright file names no licence"
if [ -n "$(nm "$work/unpacked/usr/bin/tarvelimo" 2>/dev/null)" ] ||
   readelf -S "$work/unpacked/usr/bin/tarvelimo" | grep -q '\.comment'; then
  fail "package: the program is not stripped"
fi
readelf -d "$work/unpacked/usr/bin/tarvelimo" | grep -q 'BIND_NOW' || fail "package: no BIND_NOW"
