#!/usr/bin/env bash
# The page's browser tests in each browser engine in turn: Chromium, Firefox and WebKit (or those
# named after the native program), each run's name and time printed. WebKit's MiniBrowser gets a
# virtual X display of its own. Fails when any engine's run fails, after running them all.
# Usage: tests/web/run.sh NATIVE_PROGRAM [ENGINE...]  (after the web build, from anywhere)
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 NATIVE_PROGRAM [chromium|firefox|webkit]..." >&2
  exit 2
fi
native=$(realpath "$1")
shift
engines=("$@")
[ ${#engines[@]} -ne 0 ] || engines=(chromium firefox webkit)
cd "$(dirname "$0")/../.."

xvfb=
display_file=
stop_xvfb() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  [ -z "$display_file" ] || rm -f "$display_file"
}
trap stop_xvfb EXIT

# A display of its own, numbered by Xvfb, large enough for a desktop's window of 1280 by 720.
start_xvfb() {
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=":$(cat "$display_file")"
  export DISPLAY
}

failed=()
for engine in "${engines[@]}"; do
  echo "== the page's browser tests in $engine"
  started=$SECONDS
  status=0
  if [ "$engine" = webkit ] && [ -z "$xvfb" ]; then
    start_xvfb || status=$?
  fi
  if [ "$status" -eq 0 ]; then
    # A test, or a test file, that has not ended in three minutes has hung: it fails, and its
    # file is stopped, so that the run goes on.
    TARVELIMO_ENGINE=$engine TARVELIMO_NATIVE=$native node --test --test-timeout=180000 \
      tests/web/ || status=$?
  fi
  outcome=passed
  [ "$status" -eq 0 ] || outcome=FAILED
  echo "== $engine: $outcome in $((SECONDS - started)) s"
  [ "$status" -eq 0 ] || failed+=("$engine")
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "the page's browser tests failed in: ${failed[*]}"
  exit 1
fi
