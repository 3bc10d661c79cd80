#!/usr/bin/env bash
# Installs a build with cmake --install into a folder of its own and runs a session with the
# program from there. Usage: install_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
transcripts=$(cd "$(dirname "$0")/transcripts" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "$1" >&2; exit 1; }

cmake --install "$build" --prefix "$work/installed" >/dev/null
[ -f "$work/installed/share/man/man1/tarvelimo.1" ] || fail "cmake --install: no manual page"
printf 'B\n1010\nn\n' | "$work/installed/bin/tarvelimo" > "$work/output"
cmp "$work/output" "$transcripts/binary.txt" || fail "cmake --install: the session differs"
echo "cmake --install: ok"
