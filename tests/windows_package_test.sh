#!/usr/bin/env bash
# The Windows download under Wine: the program's resources, the ZIP, and the installer run
# silently, its program, shortcut and uninstaller. Runs in the Wine prefix of WINEPREFIX.
# Usage: windows_package_test.sh WINDOWS_BUILD_DIR TRANSCRIPT_TEST
set -euo pipefail

build=$(cd "$1" && pwd)
transcript_test=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in wine unzip strings; do
  command -v "$tool" >/dev/null || { echo "windows_package_test: $tool is not installed" >&2; exit 1; }
done
fail() { echo "windows_package_test: $*" >&2; exit 1; }

# Runs the transcript tests against a Windows program, reading CR LF as a line end. The
# command is given in words without spaces, so a path with spaces goes through a small script.
transcripts() {  # transcripts WHAT WINDOWS_PATH
  printf '#!/bin/sh\nexec wine "%s"\n' "$2" > "$work/run-program"
  chmod +x "$work/run-program"
  TARVELIMO_TEST_COMMAND="$work/run-program" TARVELIMO_TEST_CRLF=1 "$transcript_test" \
    --gtest_brief=1 || fail "$1: the transcripts differ"
  echo "$1: the transcripts match"
}

"$here/windows_resources.py" "$build/tarvelimo.exe" "$version"

zip="$build/tarvelimo-$version-win64.zip"
unzip -q "$zip" -d "$work/zip"
folder="$work/zip/tarvelimo-$version-win64"
for file in tarvelimo.exe BACA-SAYA.txt LICENSE.txt; do
  [ -f "$folder/$file" ] || fail "the ZIP has no $file"
done
for file in BACA-SAYA.txt LICENSE.txt; do
  [ "$(grep -c $'\r$' "$folder/$file")" = "$(wc -l < "$folder/$file")" ] ||
    fail "$file in the ZIP does not end every line with CR LF"
done
transcripts "the program from the ZIP" "$folder/tarvelimo.exe"

installer="$build/tarvelimo-$version-win64.exe"
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Tarvelimo"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarvelimo"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvelimo'
wine "$installer" /S
for file in tarvelimo.exe BACA-SAYA.txt LICENSE.txt Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer put no $file in Program Files\\Tarvelimo"
done
strings "$menu/Tarvelimo.lnk" | grep -qxF 'C:\Program Files\Tarvelimo\tarvelimo.exe' ||
  fail "the Start menu has no shortcut to the installed program"
wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "no uninstaller is registered"
transcripts "the installed program" 'C:\Program Files\Tarvelimo\tarvelimo.exe'

# The uninstaller hands its work to a copy of itself and returns at once.
wine 'C:\Program Files\Tarvelimo\Uninstall.exe' /S
for _ in $(seq 120); do
  [ -e "$installed" ] || [ -e "$menu" ] || break
  sleep 0.5
done
[ ! -e "$installed" ] || fail "the uninstaller left $(ls "$installed")"
[ ! -e "$menu" ] || fail "the uninstaller left the Start menu entries"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its registry key"
echo "the silent uninstaller removed the program, its shortcuts and its registry key"
