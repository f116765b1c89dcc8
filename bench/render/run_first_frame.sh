#!/usr/bin/env bash
# Cold start to first presented frame, peak memory then, and the idle frame rate at 1280x720.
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
"$program" --fps 5
