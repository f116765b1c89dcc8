#!/usr/bin/env bash
# A failure the game logs reaches stderr: with a plain file where the data folder should be,
# every save fails, and the player's terminal says so.
# Usage: registro_visible.sh TILTWAY ASSETS
set -euo pipefail
tiltway="$1" assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo x >"$work/bloqueo"
printf 'store-set Puntos int 5\nframes 2\nexpect store Puntos 5\n' >"$work/guion.tws"
"$tiltway" --headless --data-dir "$work/bloqueo/tiltway" --assets "$assets" --script "$work/guion.tws" \
  >"$work/out" 2>"$work/err"
grep -q "settings store: saving 1 pending settings to $work/bloqueo/tiltway/settings.db failed" "$work/err" || {
  echo "the failed save did not reach stderr:" >&2
  cat "$work/err" >&2
  exit 1
}
echo "registro_visible: the failed save is on stderr"
