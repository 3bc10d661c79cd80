#!/usr/bin/env bash
# The Windows download under Wine: the program's resources, the ZIP, and the installer: run
# silently with its options, then again by its pages in an Indonesian Windows over the first,
# and its uninstaller by its pages; every option's effect, every page's text, and nothing left
# behind. Runs in the Wine prefix of WINEPREFIX, on the X display of DISPLAY, which was there
# before Wine's desktop process started (.ci/run starts Xvfb first).
# Usage: windows_package_test.sh WINDOWS_BUILD_DIR TRANSCRIPT_TEST
set -euo pipefail

build=$(cd "$1" && pwd)
transcript_test=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
for tool in wine unzip strings iconv; do
  command -v "$tool" >/dev/null || { echo "windows_package_test: $tool is not installed" >&2; exit 1; }
done
fail() { echo "windows_package_test: $*" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
[ -n "${DISPLAY:-}" ] || fail "no X display to show the installer's pages on (Xvfb gives one)"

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
"$here/windows_resources.py" --installer "$installer" "$version"
cmake --build "$build" --target window_text >/dev/null
window_text="$build/window_text.exe"
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Tarvelimo"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarvelimo"
desktop="$drive_c/users/Public/Desktop/Tarvelimo.lnk"
program='C:\Program Files\Tarvelimo\tarvelimo.exe'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvelimo'
user_environment='HKCU\Environment'
system_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'

# The Path value of an environment key, or nothing.
path_of() {
  wine reg query "$1" /v Path /reg:64 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}
# Both PATH values whole, every line of the registry in both views that names Tarvelimo, and
# every file of the prefix that does.
traces() {
  echo "the user's PATH: $(path_of "$user_environment")"
  echo "the PATH of all users: $(path_of "$system_environment")"
  for view in 64 32; do
    wine reg export HKLM "$work/registry.reg" /y "/reg:$view" >/dev/null
    iconv -f UTF-16 -t UTF-8 "$work/registry.reg" | tr -d '\r' | grep -i tarvelimo || true
  done
  wine reg export HKCU "$work/registry.reg" /y >/dev/null
  iconv -f UTF-16 -t UTF-8 "$work/registry.reg" | tr -d '\r' | grep -i tarvelimo || true
  find "$drive_c" -iname '*tarvelimo*' -o -ipath '*tarvelimo*'
}
on_path() { path_of "$1" | tr ';' '\n' | grep -qxF 'C:\Program Files\Tarvelimo'; }
# A new Command Prompt, which reads the PATH from the registry, finds and runs the program; in
# a folder with no program of its own.
found_by_command_prompt() {
  (cd "$work" && printf 'A\n255\nN\n' | wine cmd /c tarvelimo 2>/dev/null) | tr -d '\r' |
    grep -qx 'Hasil heksadesimal : FF'
}
shortcut_to_program() { strings "$1" | grep -qxF "$program"; }
# The uninstaller hands its work to a copy of itself, which goes on after the first returns.
removed() {
  for _ in $(seq 120); do
    [ -e "$installed" ] || [ -e "$menu" ] || return 0
    sleep 0.5
  done
}

traces > "$work/traces-before"
! found_by_command_prompt || fail "a Command Prompt finds tarvelimo before it is installed"

# Silently, with the PATH of this user and a shortcut on the desktop.
wine "$installer" /S /PATH=user /DESKTOP
for file in tarvelimo.exe BACA-SAYA.txt LICENSE.txt Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer put no $file in Program Files\\Tarvelimo"
done
shortcut_to_program "$menu/Tarvelimo.lnk" || fail "the Start menu has no shortcut to the program"
[ -f "$menu/Uninstall Tarvelimo.lnk" ] || fail "the Start menu has no uninstaller's shortcut"
shortcut_to_program "$desktop" || fail "/DESKTOP made no shortcut to the program on the desktop"
wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1 || fail "no uninstaller is registered"
on_path "$user_environment" || fail "/PATH=user left the user's PATH without the program"
! on_path "$system_environment" || fail "/PATH=user changed the PATH of all users"
found_by_command_prompt || fail "a new Command Prompt does not find tarvelimo"
echo "the silent installer: the program, its shortcuts, the user's PATH, found by a Command Prompt"
transcripts "the installed program" "$program"

# By its pages, in Indonesian, over the installed one: the PATH of all users and the desktop.
# Each page is read once it shows, then its choices are clicked as a user clicks them.
export LANG=id_ID.UTF-8
pages="$work/pages"
show() { wine "$window_text" show "$1" >> "$pages" || fail "no page read \"$1\": $(cat "$pages")"; }
click() { wine "$window_text" click "$1" || fail "nothing to click reads \"$1\""; }
wine "$installer" &
installer_run=$!
# The message box's buttons are Windows' own; Wine has them in English only.
show "Tarvelimo $version sudah terpasang. Klik OK untuk memasangnya ulang, atau Batal untuk \
berhenti."
click OK
show "Selamat datang di pemasang Tarvelimo"
click "Lanjut >"
show "Lisensi"
click "Setuju"
show "Pilihan pemasangan"
click "Tambahkan Tarvelimo ke PATH semua pengguna"
click "Buat pintasan Tarvelimo di desktop"
click "Lanjut >"
show "Folder pemasangan"
click "Lanjut >"
show "Folder menu Start"
click "Pasang"
show "Pemasangan Tarvelimo selesai"
click "Selesai"
wait $installer_run
! on_path "$user_environment" || fail "the earlier install's user PATH is left"
on_path "$system_environment" || fail "the PATH of all users does not hold the program"
found_by_command_prompt || fail "a new Command Prompt does not find tarvelimo on all users' PATH"
shortcut_to_program "$desktop" || fail "the desktop shortcut was not made"
[ -f "$menu/Hapus Tarvelimo.lnk" ] || fail "the Start menu has no Indonesian uninstaller's shortcut"

wine 'C:\Program Files\Tarvelimo\Uninstall.exe' &
uninstaller_run=$!
show "Hapus Tarvelimo"
click "Hapus"
show "Penghapusan selesai"
click "Tutup"
wait $uninstaller_run
unset LANG
removed
# The free space and the program's size are those of the day; a blank line is a blank.
sed -E -e 's/ +$//' -e 's/^(Ruang yang [a-z]+: )[0-9.,]+ [KMG]B$/\1N/' "$pages" |
  diff -u "$here/windows_installer_pages.txt" - ||
  fail "the installer's pages differ from tests/windows_installer_pages.txt"
echo "the installer's and uninstaller's pages in an Indonesian Windows: as expected, all Indonesian"

traces > "$work/traces-after"
diff -u "$work/traces-before" "$work/traces-after" ||
  fail "the uninstaller left the registry entries or files above"
echo "after the uninstaller: no file, shortcut, registry entry or PATH entry of Tarvelimo's"

# A PATH longer than the installer can read whole is left as it is, not cut short.
long_path=$(printf 'C:\\Tools\\tool%03d;' $(seq 80))
wine reg add "$user_environment" /v Path /t REG_EXPAND_SZ /d "$long_path" /f >/dev/null
wine "$installer" /S /PATH=user
[ "$(path_of "$user_environment")" = "$long_path" ] || fail "the installer cut a long PATH"
wine 'C:\Program Files\Tarvelimo\Uninstall.exe' /S
removed
[ "$(path_of "$user_environment")" = "$long_path" ] || fail "the uninstaller cut a long PATH"
wine reg delete "$user_environment" /v Path /f >/dev/null
echo "a PATH too long to read whole: left as it was by the installer and the uninstaller"

# An unknown /PATH stops the installer, with status 2, before it installs anything.
status=0
wine "$installer" /S /PATH=everyone || status=$?
[ "$status" -eq 2 ] && [ ! -e "$installed" ] || fail "/PATH=everyone: status $status"
echo "an unknown /PATH: status 2 and nothing installed"
