#!/usr/bin/env bash
# The page's browser tests, with the native program that the real terminal runs for the
# screens that the page must show.
# Usage: tests/web/run.sh NATIVE_PROGRAM
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tests/web/run.sh NATIVE_PROGRAM" >&2; exit 2; }
TARVELIMO_NATIVE=$(realpath "$1") node --test "$(dirname "$0")"/
