#!/usr/bin/env bash
# Two games on one data folder would each save their own coins over the other's: while one runs,
# a second start on the same folder says so and exits with 1, touching nothing.
# Usage: dos_procesos.sh TILTWAY ASSETS
set -euo pipefail
tiltway="$1" assets="$2"
work="$(mktemp -d)"
first=""
cleanup() {
  [ -n "$first" ] && kill -9 "$first" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/datos"
printf 'store-set Puntos int 500\nprint store Puntos\n' >"$work/larga.tws"
for _ in $(seq 200); do printf 'frames 100000\n' >>"$work/larga.tws"; done
"$tiltway" --headless --data-dir "$work/datos" --assets "$assets" --script "$work/larga.tws" >"$work/primera" 2>&1 &
first=$!
# The first game owns the folder once its process id is in the lock file, and has saved its
# coins once it prints them.
for _ in $(seq 6000); do  # a loaded machine may take a while to start the game
  [ "$(cat "$work/datos/tiltway.lock" 2>/dev/null)" = "$first" ] && grep -qx "store Puntos = 500" "$work/primera" && break
  kill -0 "$first" 2>/dev/null || { echo "the first game ended early" >&2; exit 1; }
  sleep 0.01
done
[ "$(cat "$work/datos/tiltway.lock" 2>/dev/null)" = "$first" ] || { echo "the first game never took the folder" >&2; exit 1; }

printf 'store-set Puntos int 190\n' >"$work/segunda.tws"
set +e
"$tiltway" --headless --data-dir "$work/datos" --assets "$assets" --script "$work/segunda.tws" >"$work/out" 2>"$work/err"
code=$?
set -e
if [ "$code" != 1 ]; then
  echo "the second game exited with $code, not 1" >&2
  exit 1
fi
grep -q "another Tiltway (process $first) is using $work/datos; close it first" "$work/err" || {
  echo "the second game did not say why:" >&2
  cat "$work/err" >&2
  exit 1
}
kill -9 "$first"
wait "$first" 2>/dev/null || true
first=""
# The folder is free again, and the first game's coins are there.
printf 'expect store Puntos 500\n' >"$work/despues.tws"
"$tiltway" --headless --data-dir "$work/datos" --assets "$assets" --script "$work/despues.tws" >/dev/null
echo "dos_procesos: the second game was refused; the first one's coins are intact"
