#!/usr/bin/env bash
# Installs the release build with cmake --install and as a Debian package, each into a folder of
# its own, and runs a session with the program from there. Usage: package_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
transcripts=$(cd "$(dirname "$0")/transcripts" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_tree() {  # check_tree WHAT PREFIX: the program and its manual page are there, and work
  local what=$1 prefix=$2
  [ -f "$prefix/share/man/man1/tarvelimo.1" ] || { echo "$what: no manual page"; exit 1; }
  printf 'B\n1010\nn\n' | "$prefix/bin/tarvelimo" > "$work/output"
  cmp "$work/output" "$transcripts/binary.txt" || { echo "$what: the session differs"; exit 1; }
  echo "$what: ok"
}

cmake --install "$build" --prefix "$work/installed" >/dev/null
check_tree "cmake --install" "$work/installed"

(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/tarvelimo_*.deb)
[ "$(dpkg-deb -f "$package" Package)" = tarvelimo ] || { echo "package: wrong name"; exit 1; }
dpkg-deb -f "$package" Maintainer Version Depends Description
dpkg-deb -x "$package" "$work/unpacked"
check_tree "$(basename "$package")" "$work/unpacked/usr"
