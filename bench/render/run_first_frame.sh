#!/usr/bin/env bash
# Cold start to first presented frame, peak memory then, the uncapped frame rate of a match
# scene at 1280x720, and the paced rate the game really runs at.
# Usage: bench/render/run_first_frame.sh BUILD_DIR [RUNS]
# Runs under the current $DISPLAY, or starts one Xvfb for all runs so its own start-up is not
# counted.
set -euo pipefail
build="${1:?build directory}"
runs="${2:-5}"
program="$build/bench/render/first_frame"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1920x24" "$0" "$@"
fi
for _ in $(seq "$runs"); do
  "$program" --launched-ns "$(date +%s%N)"
done
"$program" --uncapped --fps 5
"$program" --fps 2  # the frame loop's own pacing: about the display rate, not a busy loop
