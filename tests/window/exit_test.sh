#!/usr/bin/env bash
# The exit never waits for the teardown: with an audio module whose device never finishes closing,
# a click on the "x" still ends the game within two seconds, with status 0.
#   under_x11.sh exit_test.sh GAME HANGING_AUDIO_MODULE
set -euo pipefail
game=$(realpath "$1")
module=$(realpath "$2")
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed (scripts/deps.sh installs it)"; exit 77; }
[[ -n "${DISPLAY:-}" ]] || { echo "exit_test.sh runs under under_x11.sh, which gives it a display"; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cd "$work"
QT_QPA_PLATFORM=xcb MORVIK_AUDIO_MODULE="$module" "$game" >game.log 2>&1 &
game_pid=$!
pids+=("$game_pid")
window=$(xdotool search --sync --onlyvisible --pid "$game_pid" | head -1)
# The module is opened once the window is painted.
for _ in $(seq 100); do
  grep -q "hanging audio: started" game.log && break
  sleep 0.1
done
grep -q "hanging audio: started" game.log || { echo "FAIL: the game never opened the audio module"; cat game.log; exit 1; }

# The "x" in the top right corner.
xdotool mousemove --window "$window" 600 9 click 1
clicked=$(date +%s%N)
(sleep 2; kill -9 "$game_pid" 2>/dev/null) &
pids+=($!)
status=0
wait "$game_pid" || status=$?
elapsed=$((($(date +%s%N) - clicked) / 1000000))
if [[ $status -eq 137 ]]; then
  echo "FAIL: the game still ran 2 s after the click on the x"
  cat game.log
  exit 1
fi
grep -q "hanging audio: closing the device" game.log || { echo "FAIL: the audio device was never closed"; cat game.log; exit 1; }
[[ $status -eq 0 ]] || { echo "FAIL: the game ended with status $status"; cat game.log; exit 1; }
echo "PASS: the game ended ${elapsed} ms after the click on the x, its audio device still closing"
