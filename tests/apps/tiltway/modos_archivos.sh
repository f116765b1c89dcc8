#!/usr/bin/env bash
# Every file the game makes in its data folder is its owner's only (0600) and so is every folder
# it makes for them (0700), under the usual umask: the saved game, the lock, the log, and the
# embedded leaderboard's database and code pairs. The window runs on SDL's offscreen driver; where
# it cannot open, the headless game checks all but the log file.
# Usage: modos_archivos.sh TILTWAY ASSETS
set -euo pipefail
tiltway="$1" assets="$2"
umask 022
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
data="$work/home/share/tiltway"
cat >"$work/guion.tws" <<'TWS'
store-set privacidad int 1
store-set DificultadEstablecida int 1
store-set Puntos int 5
frames 2
call Highscores1 Actualizar
frames 10
expect store Puntos 5
TWS
files=(settings.db tiltway.lock leaderboard.db leaderboard-codes.json tiltway.log)
if ! SDL_VIDEODRIVER=offscreen "$tiltway" --data-dir "$data" --assets "$assets" --script "$work/guion.tws" \
  >"$work/out" 2>"$work/err"; then
  echo "modos_archivos: no window here ($(tail -1 "$work/err")); the headless game without its log file"
  rm -rf "$work/home"
  "$tiltway" --headless --data-dir "$data" --assets "$assets" --script "$work/guion.tws" >"$work/out" 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
  }
  unset 'files[4]'
fi
status=0
for f in home home/share home/share/tiltway; do
  mode="$(stat -c %a "$work/$f")"
  [ "$mode" = 700 ] || { echo "folder $f is $mode, not 700" >&2; status=1; }
done
for f in "${files[@]}"; do
  [ -e "$data/$f" ] || { echo "$f was not made" >&2; status=1; continue; }
  mode="$(stat -c %a "$data/$f")"
  [ "$mode" = 600 ] || { echo "$f is $mode, not 600" >&2; status=1; }
done
for f in "$data"/*; do  # nothing else the game makes may be readable by others either
  mode="$(stat -c %a "$f")"
  case "$mode" in 600|700) ;; *) echo "$(basename "$f") is $mode" >&2; status=1 ;; esac
done
[ "$status" = 0 ] && echo "modos_archivos: ${files[*]} are 0600, the folders 0700"
exit "$status"
