#!/usr/bin/env bash
# The whole game against a hostile leaderboard server (tests/engine/net/hostile_server.h): a reply
# of 1 GiB, one without end, a redirect with a board as its body, names with escape sequences
# (the replies without a length and the endless headers are the in-process test's, Hostil.*). Each run refreshes a board twice; the board must say it could not
# reach the rankings (or show the names cleaned), the game's peak memory stay under 200 MB and its
# log file under its cap, with no escape byte in it. The window runs on SDL's offscreen driver;
# where it cannot open, the headless game runs instead (without its log file).
# Usage: servidor_hostil.sh TILTWAY ASSETS HOSTILE_HTTP_SERVER [MEMORY_LIMIT_KB]
# (a limit of 0: memory not checked, for a sanitizer build whose own shadow memory counts too)
set -euo pipefail
tiltway="$1" assets="$2" hostile="$3" limit="${4:-204800}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cap=1024  # small enough for the names run to start a second file
export TILTWAY_PUBLICCODE=0123456789abcdef01234567 TILTWAY_PRIVATECODE=x TILTWAY_LOGFILEMAXBYTES=$cap
window=(env SDL_VIDEODRIVER=offscreen "$tiltway")
printf 'frames 1\n' >"$work/probe.tws"
if ! "${window[@]}" --data-dir "$work/probe" --assets "$assets" --script "$work/probe.tws" >/dev/null 2>&1; then
  echo "servidor_hostil: no window here; the headless game instead"
  window=("$tiltway" --headless)
fi
status=0
for behaviour in huge endless redirect names; do
  data="$work/$behaviour"
  {
    printf 'store-set privacidad int 1\nstore-set DificultadEstablecida int 1\nframes 2\n'
    printf 'call Highscores1 Actualizar\nframes 10\ncall Highscores1 Actualizar\nframes 10\n'
    if [ "$behaviour" = names ]; then
      printf 'expect label Highscores1/MenuRanking/TarjetaRanking/Filas/Fila1/NombreFila Rojo\n'
      printf 'expect label Highscores1/MenuRanking/TarjetaRanking/Filas/Fila3/NombreFila Titulo\n'
    else
      printf 'expect label @Highscores1.EstadoRanking "No se pudo conectar con los rankings"\n'
      printf 'expect label Highscores1/MenuRanking/TarjetaRanking/Filas/Fila1/NombreFila ----\n'
    fi
  } >"$work/$behaviour.tws"
  if ! "$hostile" "$behaviour" -- "${window[@]}" --data-dir "$data" --assets "$assets" --script "$work/$behaviour.tws" \
    >"$work/$behaviour.out" 2>"$work/$behaviour.err"; then
    echo "$behaviour: the game failed:" >&2
    tail -n 5 "$work/$behaviour.err" "$work/$behaviour.out" >&2
    status=1
    continue
  fi
  peak="$(sed -n 's/.*peak memory \([0-9]*\) KB.*/\1/p' "$work/$behaviour.out")"
  if [ "$limit" != 0 ] && ! { [ -n "$peak" ] && [ "$peak" -lt "$limit" ]; }; then
    echo "$behaviour: peak memory ${peak:-?} KB" >&2
    status=1
  fi
  log=0
  for f in "$data/tiltway.log" "$data/tiltway.log.previous"; do
    [ -f "$f" ] || continue
    size="$(stat -c %s "$f")"
    [ "$size" -le "$cap" ] || { echo "$behaviour: $(basename "$f") holds $size bytes" >&2; status=1; }
    if LC_ALL=C grep -q $'\x1b' "$f"; then echo "$behaviour: an escape byte in $(basename "$f")" >&2; status=1; fi
    log=$((log + size))
  done
  if [ "$behaviour" = names ] && [ -f "$data/tiltway.log" ] && [ ! -f "$data/tiltway.log.previous" ]; then
    echo "names: $log bytes of log, yet no tiltway.log.previous" >&2
    status=1
  fi
  echo "servidor_hostil: $behaviour: $(sed -n 's/.*\(peak memory.*\)/\1/p' "$work/$behaviour.out"); log files $log bytes"
done
exit "$status"
