#!/usr/bin/env bash
# Plays one scripted match in two separate game processes and compares their state hashes:
# a replay must give the same game whatever the process, its memory layout or its start time.
# Usage: misma_partida.sh TILTWAY ASSETS SCRIPT
set -euo pipefail
tiltway="$1" assets="$2" script="$3"
run() { "$tiltway" --headless --script "$script" --assets "$assets" | grep '^hash = '; }
first="$(run)"
second="$(run)"
lines="$(printf '%s\n' "$first" | grep -c '^hash = ' || true)"
if [ "$lines" -lt 2 ]; then
  echo "the script printed $lines hashes; it should print several" >&2
  exit 1
fi
if [ "$first" != "$second" ]; then
  echo "the two runs differ:" >&2
  diff <(printf '%s\n' "$first") <(printf '%s\n' "$second") >&2 || true
  exit 1
fi
printf '%s\n' "$first"
echo "replay: $lines hashes alike in two processes"
