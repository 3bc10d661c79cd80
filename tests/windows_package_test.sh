#!/usr/bin/env bash
# The Windows download under Wine: the committed icon and pictures, the program's resources and
# its sessions (piped, in Wine's console, with standard input closed), the ZIP and its launcher
# of the program with the working, and the installer: run silently with its options, then by
# its pages in an Indonesian Windows over the first, and its uninstaller by its pages; every
# option's effect, every shortcut, every page's text, the choices kept over an upgrade, the exit
# statuses, the corners (a long PATH, a PATH given back to the character and its type, a program
# held open, a cancel after OK, a damaged uninstaller, a folder with spaces and an &, folders that
# cannot be made, switches that cannot be taken), and nothing left behind. It makes its own X display (Xvfb), Wine prefix (in the build
# folder, made afresh) and Wine server, and ends them.
# Usage: windows_package_test.sh WINDOWS_BUILD_DIR TRANSCRIPT_TEST
set -euo pipefail

build=$(cd "$1" && pwd)
transcript_test=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
here=$(cd "$(dirname "$0")" && pwd)
windows_dir="$here/../packaging/windows"
for tool in wine wineboot wineserver Xvfb unzip strings iconv python3; do
  command -v "$tool" >/dev/null || { echo "windows_package_test: $tool is not installed" >&2; exit 1; }
done
fail() { echo "windows_package_test: $*" >&2; exit 1; }
work=$(mktemp -d)
xvfb= holder=
cleanup() {
  wineserver --kill 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The committed icon is the one its script draws, and so are the installer's pictures, drawn
# from the icon's drawing.
/usr/bin/python3 "$here/../packaging/icon/make_icon.py" "$work/tarvelimo.ico"
cmp "$work/tarvelimo.ico" "$windows_dir/tarvelimo.ico" || fail "tarvelimo.ico is not what make_icon.py draws"
mkdir "$work/pictures"
"$windows_dir/make_pictures.py" "$work/pictures"
for picture in welcome.bmp header.bmp; do
  cmp "$work/pictures/$picture" "$windows_dir/$picture" ||
    fail "$picture is not what make_pictures.py draws"
done
echo "the icon and the installer's pictures: as their scripts draw them"

# A virtual X display for the installer's pages, there before Wine's desktop process starts:
# the desktop keeps the display it started with.
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb gave no display"
export DISPLAY=":$(cat "$work/display")"
# A Wine prefix of its own, made afresh, and a home of its own, so that nothing of Wine's
# reaches this machine's own desktop.
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="$work/home"
mkdir "$HOME"
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
# One server for all the runs, rather than one started by each: once the server that made the
# prefix has gone, start one that stays.
timeout 120 wineserver --wait
wineserver --persistent
# Wine's menu builder would copy the installer's shortcuts into the desktop's own menus; the
# prefix's own shortcuts are what the tests read.
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f >/dev/null

# The Wine wrapper: a command without spaces that runs the Windows program PROGRAM, for the
# tests that take a program's command in words.
wine_wrapper() {  # wine_wrapper PROGRAM WRAPPER
  printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$1" > "$2"
  chmod +x "$2"
}
# Runs the transcript tests against a Windows program, reading CR LF as a line end.
transcripts() {  # transcripts WHAT PROGRAM
  wine_wrapper "$2" "$work/run-program"
  TARVELIMO_TEST_COMMAND="$work/run-program" TARVELIMO_TEST_CRLF=1 "$transcript_test" \
    --gtest_brief=1 || fail "$1: the transcripts differ"
  echo "$1: the transcripts match"
}
# Runs COMMAND_LINE as typed in a Command Prompt, its words as they are (wine would quote a
# word with spaces), waits for it, and returns its exit status.
as_typed() {  # as_typed COMMAND_LINE
  printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$1" > "$work/typed.bat"
  wine cmd /c "$(winepath -w "$work/typed.bat")"
}

"$here/windows_resources.py" "$build/tarvelimo.exe" "$version"
exe="$build/tarvelimo.exe"
transcripts "the program as built" "$exe"
wine_wrapper "$exe" "$work/tarvelimo-under-wine"
# Wine's console takes no end-of-input key that tmux can type; the piped sessions cover it.
bash "$here/terminal_test.sh" "$work/tarvelimo-under-wine" none
# Standard input that cannot be read: the message and status 1, not a crash or a silent 0.
status=0
wine "$exe" <&- >/dev/null 2>"$work/errors" || status=$?
errors=$(tr -d '\r' < "$work/errors")
if [ "$status" -ne 1 ] || [ "$errors" != "tarvelimo: tidak dapat membaca masukan standar" ]; then
  fail "closed standard input: status $status, errors: $errors"
fi
echo "closed standard input: status 1 and the message"

# The ZIP, extracted where a student may put it: in a folder whose name has spaces, a letter
# beyond ASCII, and the characters that end or group a command in a Command Prompt.
zip="$build/tarvelimo-$version-win64.zip"
unzip -q "$zip" -d "$work/Tugas Désy & Ani (kelas 7)"
folder="$work/Tugas Désy & Ani (kelas 7)/tarvelimo-$version-win64"
steps_name="Tarvelimo dengan langkah"
practice_name="Latihan Tarvelimo"
for file in tarvelimo.exe BACA-SAYA.txt LICENSE.txt "$steps_name.cmd" "$practice_name.cmd"; do
  [ -f "$folder/$file" ] || fail "the ZIP has no $file"
done
for file in BACA-SAYA.txt LICENSE.txt "$steps_name.cmd" "$practice_name.cmd"; do
  [ "$(grep -c $'\r$' "$folder/$file")" = "$(wc -l < "$folder/$file")" ] ||
    fail "$file in the ZIP does not end every line with CR LF"
done
transcripts "the program from the ZIP" "$folder/tarvelimo.exe"
# The launcher, started as a double-click starts it (wine starts a .cmd as Windows does, by cmd
# /c with the whole command line quoted): what the program writes with --langkah, not a byte
# more (a command that cmd echoes would be), and the program's exit status, 0 or not.
launcher="$folder/$steps_name.cmd"
session=$'A\n255\nn'
wine "$launcher" <<< "$session" > "$work/launcher-output" 2>"$work/errors" ||
  fail "the ZIP's launcher: status $?, errors: $(cat "$work/errors")"
wine "$folder/tarvelimo.exe" --langkah <<< "$session" > "$work/program-output"
grep -q '^Langkah desimal ke biner:'$'\r''$' "$work/launcher-output" ||
  fail "the ZIP's launcher shows no working: $(cat "$work/launcher-output")"
cmp "$work/program-output" "$work/launcher-output" ||
  fail "the ZIP's launcher writes other than tarvelimo.exe --langkah"
status=0
wine "$launcher" <&- >/dev/null 2>&1 || status=$?
[ "$status" = 1 ] || fail "the ZIP's launcher with standard input closed: status $status, not 1"
echo "the ZIP's launcher, from a folder of spaces, é, & and brackets: the working, and the status"
# The practice's launcher: a set of a code at random, the set that tarvelimo.exe gives for the
# code that it shows.
session=$'A\n1\n2\n1\n2\n3\n4\n5\nn'
wine "$folder/$practice_name.cmd" <<< "$session" > "$work/launcher-output" 2>"$work/errors" ||
  fail "the ZIP's practice launcher: status $?, errors: $(cat "$work/errors")"
code=$(sed -n 's/^Kode soal: \([0-9]\{4\}\)\r$/\1/p' "$work/launcher-output")
[ -n "$code" ] || fail "the ZIP's practice launcher shows no code: $(cat "$work/launcher-output")"
wine "$folder/tarvelimo.exe" --latihan="$code" <<< "$session" > "$work/program-output"
cmp "$work/program-output" "$work/launcher-output" ||
  fail "the ZIP's practice launcher writes other than tarvelimo.exe --latihan=$code"
echo "the ZIP's practice launcher: the set of the code that it shows"

installer="$build/tarvelimo-$version-win64.exe"
installer_windows=$(winepath -w "$installer")
"$here/windows_resources.py" --installer "$installer" "$version"
cmake --build "$build" --target window_text >/dev/null
window_text="$build/window_text.exe"
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Tarvelimo"
program='C:\Program Files\Tarvelimo\tarvelimo.exe'
all_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarvelimo"
all_desktop="$drive_c/users/Public/Desktop/Tarvelimo.lnk"
profile="$drive_c/users/$(id -un)"
[ -d "$profile" ] || fail "the Wine prefix has no $profile"
user_menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tarvelimo"
user_desktop="$profile/Desktop/Tarvelimo.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvelimo'
user_environment='HKCU\Environment'
system_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
# The documented silent uninstall: it returns when the removal is done, and leaves itself.
documented_uninstall() {  # documented_uninstall FOLDER
  local status
  status=$(status_of as_typed "\"$1\\Uninstall.exe\" /S _?=$1")
  [ "$status" = 0 ] || fail "the silent uninstall from $1: status $status"
  [ "$(ls "$(winepath -u "$1")")" = Uninstall.exe ] && ! registered ||
    fail "the silent uninstall from $1 returned before the removal was done"
  as_typed "del \"$1\\Uninstall.exe\" && rmdir \"$1\"" >/dev/null
  [ ! -e "$(winepath -u "$1")" ] || fail "$1 is left after the silent uninstall"
}
# The registered silent uninstall, run as a deployment tool runs it, by CreateProcess: status
# STATUS (0 unless given) and, for 0, nothing left of FOLDER once it has returned.
quiet_uninstall_string() {
  wine reg query "$uninstall_key" /v QuietUninstallString /reg:64 | tr -d '\r' |
    sed -n 's/^ *QuietUninstallString *REG_SZ *//p'
}
silent_uninstall() {  # silent_uninstall FOLDER [STATUS]
  local status
  status=$(status_of wine "$window_text" run "$(quiet_uninstall_string)")
  [ "$status" = "${2:-0}" ] || fail "the registered silent uninstall from $1: status $status"
  [ "$status" != 0 ] || { [ ! -e "$(winepath -u "$1")" ] && ! registered; } ||
    fail "the registered silent uninstall from $1 returned before the removal was done"
}

# The Path value of an environment key, or nothing; and with its type ("REG_SZ C:\A;"), or none.
path_of() {
  wine reg query "$1" /v Path /reg:64 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}
typed_path_of() {
  wine reg query "$1" /v Path /reg:64 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *\(REG_[A-Z_]*\) *\(.*\)$/\1 \2/p' | grep . || echo none
}
set_path() {  # set_path KEY TYPED_PATH
  if [ "$2" = none ]; then
    wine reg delete "$1" /v Path /f /reg:64 >/dev/null 2>&1 || true
  else
    wine reg add "$1" /v Path /t "${2%% *}" /d "${2#* }" /f /reg:64 >/dev/null
  fi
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
  # Paths within the prefix, so that a build folder named after the program matches nothing.
  (cd "$drive_c" && find . -ipath '*tarvelimo*')
}
on_path() {  # on_path KEY [FOLDER]
  path_of "$1" | tr ';' '\n' | grep -qxF "${2:-C:\\Program Files\\Tarvelimo}"
}
# A new Command Prompt, which reads the PATH from the registry, finds and runs the program; in
# a folder with no program of its own.
found_by_command_prompt() {
  (cd "$work" && printf 'A\n255\nN\n' | wine cmd /c tarvelimo 2>/dev/null) | tr -d '\r' |
    grep -qx 'Hasil heksadesimal : FF'
}
shortcut_to_program() { strings "$1" | grep -qxF "$program"; }
# A shortcut's arguments, the string that its flags say it has, in the order of the shell link
# format: the header, the item list and the link information, each of its own size, then the
# counted strings (a name, a relative path, a working folder, the arguments), UTF-16 when the
# flags say so. Wine counts a string's terminating NUL, Windows does not.
shortcut_arguments() {  # shortcut_arguments SHORTCUT
  python3 - "$1" <<'EOF'
import struct
import sys

data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 20)[0]
at = 76
if flags & 0x1:
    at += 2 + struct.unpack_from("<H", data, at)[0]
if flags & 0x2:
    at += struct.unpack_from("<I", data, at)[0]
width = 2 if flags & 0x80 else 1
for flag in 0x4, 0x8, 0x10, 0x20:
    if flags & flag:
        length = struct.unpack_from("<H", data, at)[0] * width
        text = data[at + 2 : at + 2 + length]
        at += 2 + length
        if flag == 0x20:
            print(text.decode("utf-16-le" if width == 2 else "ascii").rstrip("\0"))
EOF
}
# A shortcut's description, as Explorer shows it under the pointer.
described() { strings -el "$1" | grep -qF "$2"; }
# The Start-menu folder MENU holds the read-me and the uninstaller, by their names in the
# installer's language, and the uninstaller's shortcut and the working's carry their descriptions.
start_menu_in() {  # start_menu_in MENU READ_ME UNINSTALL UNINSTALL_DESCRIPTION WORKING_DESCRIPTION
  local link
  for link in "$2" "$3"; do
    [ -f "$1/$link.lnk" ] || fail "the Start menu has no \"$link\""
  done
  described "$1/$3.lnk" "$4" || fail "\"$3\" has no description \"$4\""
  described "$1/$steps_name.lnk" "$5" || fail "\"$steps_name\" has no description \"$5\""
}
registered() { wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1; }
# What an install with the PATH of SCOPE (user or all) and a desktop shortcut has made, with the
# shortcuts of that scope's and none of the other's.
installed_for() {  # installed_for user|all WHAT
  local menu desktop other_menu other_desktop environment other_environment
  if [ "$1" = user ]; then
    menu=$user_menu desktop=$user_desktop other_menu=$all_menu other_desktop=$all_desktop
    environment=$user_environment other_environment=$system_environment
  else
    menu=$all_menu desktop=$all_desktop other_menu=$user_menu other_desktop=$user_desktop
    environment=$system_environment other_environment=$user_environment
  fi
  for file in tarvelimo.exe BACA-SAYA.txt LICENSE.txt "$steps_name.cmd" "$practice_name.cmd" \
    Uninstall.exe; do
    [ -f "$installed/$file" ] || fail "$2: no $file in Program Files\\Tarvelimo"
  done
  registered || fail "$2: no uninstaller is registered"
  shortcut_to_program "$menu/Tarvelimo.lnk" || fail "$2: no Start-menu shortcut in $menu"
  [ -z "$(shortcut_arguments "$menu/Tarvelimo.lnk")" ] || fail "$2: Tarvelimo.lnk has arguments"
  shortcut_to_program "$menu/$steps_name.lnk" &&
    [ "$(shortcut_arguments "$menu/$steps_name.lnk")" = --langkah ] ||
    fail "$2: no Start-menu shortcut to tarvelimo.exe --langkah in $menu"
  shortcut_to_program "$menu/$practice_name.lnk" &&
    [ "$(shortcut_arguments "$menu/$practice_name.lnk")" = --latihan ] ||
    fail "$2: no Start-menu shortcut to tarvelimo.exe --latihan in $menu"
  shortcut_to_program "$desktop" || fail "$2: no desktop shortcut at $desktop"
  [ ! -e "$other_menu" ] && [ ! -e "$other_desktop" ] || fail "$2: shortcuts of the other scope"
  on_path "$environment" || fail "$2: the PATH of $1 does not hold the program"
  ! on_path "$other_environment" || fail "$2: the other PATH holds the program"
}
# Runs the installer by its pages until the "sudah terpasang" box has been answered with OK and
# the welcome page shows; each page is read once it shows, then clicked as a user clicks it. Every
# page read goes to one listing, compared at the end with tests/windows_installer_pages.txt.
pages="$work/pages"
show() { wine "$window_text" show "$1" >> "$pages" || fail "no page read \"$1\": $(cat "$pages")"; }
click() { wine "$window_text" click "$1" || fail "nothing to click reads \"$1\""; }
pages_over_installed() {
  wine "$installer" &
  installer_run=$!
  # The message box's buttons are Windows' own; Wine has them in English only.
  show "Tarvelimo $version sudah terpasang. Klik OK untuk memasangnya ulang, atau Batal untuk \
berhenti."
  click OK
  show "Selamat datang di pemasang Tarvelimo"
}
# From the welcome page to Pasang, in Indonesian; OPTION, if given, clicked on the options page.
pages_until_install() {  # pages_until_install [OPTION]
  click "Lanjut >"
  show "Lisensi"
  click "Setuju"
  show "Folder pemasangan"
  click "Lanjut >"
  show "Pilihan pemasangan"
  [ -z "${1:-}" ] || click "$1"
  click "Lanjut >"
  show "Folder menu Start"
  click "Pasang"
}
# What is on the prefix's drive C: and in its Program Files, and whether Tarvelimo is registered.
drive_c_state() { ls "$drive_c" "$drive_c/Program Files"; registered && echo registered || true; }
status_of() { local status=0; "$@" >/dev/null 2>&1 || status=$?; echo "$status"; }

traces > "$work/traces-before"
! found_by_command_prompt || fail "a Command Prompt finds tarvelimo before it is installed"

# A switch that the installer cannot take stops it with status 2, and a /D= folder that cannot be
# made with status 4, before it installs anything anywhere: NSIS would take a switch after /D=
# into the folder's name, install into its default folder instead of one it cannot make, and
# drop the characters that no name can hold. As typed in a Command Prompt, ^ escaping cmd's <.
drive_c_state > "$work/drive-before"
while read -r expected switches; do
  status=$(status_of as_typed "\"$installer_windows\" /S $switches")
  drive_c_state > "$work/drive-after"
  [ "$status" = "$expected" ] && cmp -s "$work/drive-before" "$work/drive-after" ||
    fail "$switches: status $status, not $expected; $(diff "$work/drive-before" "$work/drive-after")"
done <<'EOF'
4 /PATH=user /D=Q:\Tarvelimo
4 /PATH=user /D=C:\windows\win.ini\Tarvelimo
2 /D=C:\Alat /PATH=user
2 /D=C:\Alat /DESKTOP
2 /FOO
2 /DESKTOP=0
2 /PATH=everyone
2 /D=C:\a^<b
2 /D=C:\
2 "/D=C:\Alat Saya"
2 /D="C:\Alat Saya"
EOF
echo "switches it cannot take: status 2; a folder that cannot be made: status 4; nothing installed"
# By the pages, in an English Windows: the folder page says that the folder cannot be made, and
# stays.
wine "$installer" '/D=Q:\Tarvelimo' &
installer_run=$!
click "Next >"
click "I Agree"
show "Choose Install Location"
click "Next >"
show OK
click OK
show "Choose Install Location"
click Cancel
click Yes
status=0
wait $installer_run || status=$?
drive_c_state > "$work/drive-after"
[ "$status" = 1 ] && cmp -s "$work/drive-before" "$work/drive-after" ||
  fail "a folder that cannot be made, by the pages: status $status, or something installed"
echo "a folder that cannot be made, by the pages: said so on Next, and the folder page stays"

# Silently, with the PATH of this user and a shortcut on the desktop, both this user's; in an
# English Windows.
[ "$(status_of wine "$installer" /S /PATH=user /DESKTOP)" = 0 ] || fail "/S /PATH=user: not 0"
installed_for user "/S /PATH=user /DESKTOP"
start_menu_in "$user_menu" "Read me" "Uninstall Tarvelimo" \
  "Removes Tarvelimo from this computer" "shows the working"
found_by_command_prompt || fail "a new Command Prompt does not find tarvelimo"
"$here/windows_resources.py" --uninstaller "$installed/Uninstall.exe" "$version"
echo "the silent installer: the program, this user's shortcuts and PATH, found by a Command Prompt"
transcripts "the installed program" "$program"

# An upgrade while the installed program runs: nothing is replaced or taken away, silently
# with the status of a file not written, and by the pages after Batal in NSIS's own box.
# Its input is a pipe that only a sleep holds open, not this script, so that no process started
# meanwhile (Wine's desktop among them) keeps it open; ending the sleep ends the program.
mkfifo "$work/held-input"
wine "$program" < "$work/held-input" > "$work/held-output" 2>&1 &
held=$!
sleep 600 > "$work/held-input" &
holder=$!
for _ in $(seq 300); do [ -s "$work/held-output" ] && break; sleep 0.1; done
[ -s "$work/held-output" ] || fail "the program to hold open did not start"
status=$(status_of wine "$installer" /S)
[ "$status" = 3 ] || fail "a silent upgrade over a running program: status $status, not 3"
installed_for user "after the silent upgrade that could not write the program"
# By the pages, the box asks to close Tarvelimo, and the stopped page says that nothing changed,
# why, and what to do.
export LANG=id_ID.UTF-8
pages_over_installed
pages_until_install
show Retry
click Cancel
show "Pemasangan dibatalkan"
click "Batal"
status=0
wait $installer_run || status=$?
[ "$status" = 3 ] || fail "an upgrade by the pages over a running program: status $status"
installed_for user "after the upgrade by the pages that could not write the program"
wine 'C:\Program Files\Tarvelimo\Uninstall.exe' &
uninstaller_run=$!
show "Hapus instalan Tarvelimo"
click "Hapus"
show Retry
click Cancel
show "Penghapusan dibatalkan"
click "Batal"
wait $uninstaller_run
unset LANG
installed_for user "after the uninstall by the pages that could not delete the program"
status=$(status_of as_typed '"C:\Program Files\Tarvelimo\Uninstall.exe" /S _?=C:\Program Files\Tarvelimo')
[ "$status" = 3 ] || fail "a silent uninstall while the program runs: status $status, not 3"
silent_uninstall 'C:\Program Files\Tarvelimo' 3
installed_for user "after the silent uninstalls that could not delete the program"
kill $holder
holder=
wait $held || true
echo "an upgrade or an uninstall while the program runs: status 3, the installed Tarvelimo whole"

# OK in the "sudah terpasang" box, then Batal: the installed Tarvelimo stays as it was.
export LANG=id_ID.UTF-8
pages_over_installed
click "Batal"
click "Yes"
status=0
wait $installer_run || status=$?
unset LANG
[ "$status" = 1 ] || fail "Batal after OK: status $status, not 1"
installed_for user "after Batal"
echo "Batal after OK in the \"sudah terpasang\" box: status 1, the installed Tarvelimo whole"

# By its pages, in Indonesian, over the installed one whose uninstaller is damaged (cut in half,
# as by a copy cut off: Windows cannot start it), which it repairs: the PATH of all users, the
# desktop shortcut kept as it was chosen.
truncate -s $(($(stat -c %s "$installed/Uninstall.exe") / 2)) "$installed/Uninstall.exe"
export LANG=id_ID.UTF-8
pages_over_installed
pages_until_install "Tambahkan Tarvelimo ke PATH semua pengguna"
show "Pemasangan Tarvelimo selesai"
click "Selesai"
wait $installer_run
installed_for all "by the pages, with the PATH of all users"
found_by_command_prompt || fail "a new Command Prompt does not find tarvelimo on all users' PATH"
start_menu_in "$all_menu" "Baca saya" "Hapus instalan Tarvelimo" \
  "Menghapus Tarvelimo dari komputer ini" "dengan langkah pengerjaan"

# A plain /S over it keeps what was chosen, and repairs a damaged uninstaller too: one whose end
# is cut off, which starts, finds itself damaged, and returns 2.
unset LANG
truncate -s -1000 "$installed/Uninstall.exe"
[ "$(status_of wine "$installer" /S)" = 0 ] || fail "a plain /S upgrade: not 0"
installed_for all "after a plain /S over an install by the pages"
echo "an upgrade keeps the choices: the PATH of all users and the desktop shortcut"
echo "a damaged uninstaller: the install repaired in place, silently and by the pages"

export LANG=id_ID.UTF-8
wine 'C:\Program Files\Tarvelimo\Uninstall.exe' &
uninstaller_run=$!
show "Hapus instalan Tarvelimo"
click "Hapus"
show "Penghapusan selesai"
click "Tutup"
wait $uninstaller_run
unset LANG
# The uninstaller run so hands its work to a copy of itself, which goes on after it returns.
for _ in $(seq 120); do
  [ -e "$installed" ] || [ -e "$all_menu" ] || break
  sleep 0.5
done
# The free space and the program's size are those of the day; a blank line is a blank.
sed -E -e 's/ +$//' -e 's/^(Ruang yang [a-z]+|Space [a-z]+): [0-9.,]+ [KMG]B$/\1: N/' "$pages" |
  diff -u "$here/windows_installer_pages.txt" - ||
  fail "the installer's pages differ from tests/windows_installer_pages.txt"
echo "the installer's and uninstaller's pages in an Indonesian Windows: as expected, all Indonesian;"
echo "  the stopped ones saying what happened and what to do"

traces > "$work/traces-after"
diff -u "$work/traces-before" "$work/traces-after" ||
  fail "the uninstaller left the registry entries or files above"
echo "after the uninstaller: no file, shortcut, registry entry or PATH entry of Tarvelimo's"

# The user's PATH, LENGTH characters of other folders' entries, as the installer and the
# documented silent uninstall leave it: with the folder whole at its end while NSIS's strings
# (1023 characters) can hold the result, and else as it was, never cut short. The uninstall
# returns when it is done.
long_path() {  # long_path LENGTH: other folders' entries, LENGTH characters
  local path
  path=$(printf 'C:\\Tools\\tool%03d;' $(seq 120))
  echo "${path:0:$(($1 - 1))}x"
}
for case in 996:added 997:left 1000:left 1360:left; do
  length=${case%:*}
  long_path=$(long_path "$length")
  wine reg add "$user_environment" /v Path /t REG_EXPAND_SZ /d "$long_path" /f >/dev/null
  expected=$long_path status=5
  [ "${case#*:}" = left ] || expected="$long_path;C:\\Program Files\\Tarvelimo" status=0
  [ "$(status_of wine "$installer" /S /PATH=user)" = $status ] || fail "a PATH of $length: not $status"
  [ "$(path_of "$user_environment")" = "$expected" ] ||
    fail "a PATH of $length characters became: $(path_of "$user_environment")"
  silent_uninstall 'C:\Program Files\Tarvelimo'
  [ "$(path_of "$user_environment")" = "$long_path" ] ||
    fail "the uninstaller left a PATH of $length characters as: $(path_of "$user_environment")"
done
# The PATH of all users, too long: installed with status 5 and the PATH as it was.
system_path=$(path_of "$system_environment")
wine reg add "$system_environment" /v Path /t REG_EXPAND_SZ /f /reg:64 \
  /d "$system_path;$(long_path $((1086 - ${#system_path} - 1)))" >/dev/null
long_system_path=$(typed_path_of "$system_environment")
[ "$(status_of wine "$installer" /S /PATH=all)" = 5 ] && [ -f "$installed/tarvelimo.exe" ] &&
  [ "$(typed_path_of "$system_environment")" = "$long_system_path" ] ||
  fail "/PATH=all with a PATH of all users of 1,086 characters: not status 5 and the PATH whole"
silent_uninstall 'C:\Program Files\Tarvelimo'
wine reg add "$system_environment" /v Path /t REG_EXPAND_SZ /d "$system_path" /f /reg:64 >/dev/null
# A PATH that has grown too long since the install: removed with status 6 and the PATH as it is;
# the uninstaller and its folder are left for the one who takes the folder out of the PATH.
wine reg delete "$user_environment" /v Path /f >/dev/null
[ "$(status_of wine "$installer" /S /PATH=user)" = 0 ] || fail "/S /PATH=user: not 0"
set_path "$user_environment" "REG_EXPAND_SZ C:\\Program Files\\Tarvelimo;$(long_path 1059)"
long_user_path=$(typed_path_of "$user_environment")
silent_uninstall 'C:\Program Files\Tarvelimo' 6
[ "$(typed_path_of "$user_environment")" = "$long_user_path" ] && ! registered &&
  [ "$(ls "$installed")" = Uninstall.exe ] || fail "an uninstall with a PATH grown too long"
as_typed 'del "C:\Program Files\Tarvelimo\Uninstall.exe" && rmdir "C:\Program Files\Tarvelimo"' >/dev/null
wine reg delete "$user_environment" /v Path /f >/dev/null
echo "a long PATH: the folder added whole or not at all, and taken out again to the character"
echo "a PATH too long to change: status 5 on install, 6 on removal, and the PATH as it was"

# The user's PATH before an install with /PATH=user (its type and value, or none), and after: the
# uninstall gives it back as it was, a final ";", an empty value and an entry for the same folder
# that the user put there included.
while IFS='|' read -r before after; do
  set_path "$user_environment" "$before"
  [ "$(status_of wine "$installer" /S /PATH=user)" = 0 ] &&
    [ "$(typed_path_of "$user_environment")" = "$after" ] ||
    fail "a user's PATH of \"$before\": \"$(typed_path_of "$user_environment")\" after the install"
  silent_uninstall 'C:\Program Files\Tarvelimo'
  [ "$(typed_path_of "$user_environment")" = "$before" ] ||
    fail "a user's PATH of \"$before\": \"$(typed_path_of "$user_environment")\" after the uninstall"
done <<'EOF'
REG_SZ C:\A;C:\B;|REG_SZ C:\A;C:\B;C:\Program Files\Tarvelimo
REG_EXPAND_SZ |REG_EXPAND_SZ C:\Program Files\Tarvelimo
none|REG_EXPAND_SZ C:\Program Files\Tarvelimo
REG_SZ C:\Program Files\Tarvelimo;C:\A|REG_SZ C:\Program Files\Tarvelimo;C:\A
EOF
set_path "$user_environment" none
echo "the PATH given back as it was: its type, a final \";\", an empty value, the user's own entry"
echo "the registered silent uninstall: status 0 once all is removed, the uninstaller and folder too"

# A folder with spaces and an &, in a folder that the install makes, given with /D= last and
# unquoted, as BACA-SAYA says (typed in a Command Prompt, with cmd's ^ before the &). The
# uninstall takes away the folder that the install made, unless something else is in it.
folder='C:\Sekolah Baru\Tugas & Ani'
for note in "" catatan.txt; do
  status=$(status_of as_typed "\"$installer_windows\" /S /PATH=user /D=${folder/&/^&}")
  [ "$status" = 0 ] && [ -f "$drive_c/Sekolah Baru/Tugas & Ani/tarvelimo.exe" ] ||
    fail "/D=$folder: status $status, $(ls "$drive_c")"
  on_path "$user_environment" "$folder" || fail "/D=$folder: not on the user's PATH"
  [ -z "$note" ] || touch "$drive_c/Sekolah Baru/$note"
  silent_uninstall "$folder"
  [ "$(ls "$drive_c/Sekolah Baru" 2>/dev/null)" = "$note" ] ||
    fail "/D=$folder: the uninstall left in C:\\Sekolah Baru: $(ls "$drive_c/Sekolah Baru")"
done
rm -r "$drive_c/Sekolah Baru"
echo "a folder with spaces and & by /D=, in a new folder: installed there; the new folder removed"
echo "  with it, unless it holds something else"

# The documented silent uninstall, the three lines of BACA-SAYA.
[ "$(status_of wine "$installer" /S)" = 0 ] || fail "/S: not 0"
documented_uninstall 'C:\Program Files\Tarvelimo'
echo "the documented silent uninstall: status 0 once the removal is done, only itself left to delete"

# An install made with "Jangan buat pintasan di menu Start" ticked, as it leaves the registry
# and the Start menu: an upgrade makes no Start-menu shortcut either, the working's none.
[ "$(status_of wine "$installer" /S /PATH=user)" = 0 ] || fail "/S /PATH=user: not 0"
rm -r "$user_menu"
wine reg add "$uninstall_key" /v StartMenuFolder /d '>Tarvelimo' /f /reg:64 >/dev/null
[ "$(status_of wine "$installer" /S)" = 0 ] || fail "an upgrade with no Start-menu shortcuts: not 0"
[ -f "$installed/tarvelimo.exe" ] && [ ! -e "$user_menu" ] && [ ! -e "$all_menu" ] ||
  fail "an upgrade of an install with no Start-menu shortcuts made them"
silent_uninstall 'C:\Program Files\Tarvelimo'
echo "no Start-menu shortcuts chosen: none made over an upgrade"

traces > "$work/traces-after"
diff -u "$work/traces-before" "$work/traces-after" || fail "the checks above left the traces above"
