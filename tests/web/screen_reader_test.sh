#!/usr/bin/env bash
# The page with a real screen reader: Orca, on Chromium, on a virtual X display, typed at with X's
# own key events (xdotool), and what Orca says read from the file that a speech-dispatcher output
# module of this test writes it to (tests/web/screen_reader.py says what each session must hear).
# Each session runs in a PID namespace of its own, as Orca refuses to start beside another Orca,
# with its own D-Bus session, HOME and runtime folder; everything that it starts ends with it.
# Needs Debian's orca, speech-dispatcher, at-spi2-core, python3-pyatspi, dbus-x11, xdotool, xvfb
# and chromium.
# Usage: tests/web/screen_reader_test.sh [PAGE]   (PAGE: build/web/tarvelimo.html by default)
set -euo pipefail

if [ "${1:-}" = --session ]; then
  # In the namespace: $2 the session's folder, $3 its name, $4 the page.
  work=$2 session=$3 page=$4
  export HOME=$work/home XDG_RUNTIME_DIR=$work/run
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # No sound card: ALSA's null device plays whatever is played.
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
  # Speech goes to the one output module, which writes each text it is given to spoken.txt: the
  # time, a tab, the text and a record separator (a text may hold line ends).
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
DefaultLanguage "id"
AudioOutputMethod "alsa"
Timeout 0
CONF
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/capture.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\t%s\\\\036' \\\$(date +%s.%N) \\'\$DATA\\' >>$work/spoken.txt"
GenericMaxChunkLength 100000
GenericLanguage "id" "id" "utf-8"
AddVoice "id" "MALE1" "capture"
CONF
  : >"$work/spoken.txt"

  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$work/display")"
  eval "$(dbus-launch --sh-syntax)"
  orca >"$work/orca.log" 2>&1 &
  python3 "$(dirname "$0")/screen_reader.py" "$session" "$work" "$page"
  exit
fi

script=$(realpath "$0")
page=$(realpath "${1:-$(dirname "$script")/../../build/web/tarvelimo.html}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Another user than root makes the namespace in a user namespace of its own, as its root.
namespace=(--pid --fork --kill-child --mount-proc)
[ "$(id -u)" -eq 0 ] || namespace+=(--user --map-root-user)
failed=()
for session in declined again working practice; do
  started=$SECONDS
  mkdir "$work/$session"
  # The namespace's first process is this script: when it ends, the kernel ends every process
  # left in the namespace; --kill-child ends it if unshare is stopped, timeout if it hangs.
  if timeout -k 5 120 unshare "${namespace[@]}" \
       bash "$script" --session "$work/$session" "$session" "$page"; then
    echo "== the screen reader, session $session: passed in $((SECONDS - started)) s"
  else
    echo "== the screen reader, session $session: FAILED in $((SECONDS - started)) s"
    failed+=("$session")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "the screen reader's sessions failed: ${failed[*]}"; exit 1; }
