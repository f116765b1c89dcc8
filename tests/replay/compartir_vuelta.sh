#!/usr/bin/env bash
# A best run shared from one installation and watched or raced in another (two data folders):
# the watch card's share button hands the run's text to the share sheet; another game watches
# it from that text or from the replay file, to the same time, keeping nothing of it; it races
# the run's ghost on a track it has open, and says why not on one it has not.
# Usage: compartir_vuelta.sh TILTWAY ASSETS
set -euo pipefail
tiltway="$1" assets="$2"
source "$(dirname "$0")/comun.sh"

# The first installation makes its best run of track 3, watches it and shares it.
{
  empezar_pista 3
  printf 'click BotonJugar\nframes 20\nclick jugarB\nautopilot 1\nseconds 150\nautopilot 0\n'
  printf 'print field ContainerMenuPartidas TiempoFloat\nclick IrMenuVictoria\nframes 30\nclick flechaAnteriorMapa\n'
  printf 'frames 30\nclick BotonVerVuelta\nseconds 150\nexpect field VerVuelta exacta true\n'
  printf 'click BotonCompartirVuelta\nprint field VerVuelta textoCompartido\n'
} >"$work/a.tws"
"$tiltway" --headless --assets "$assets" --data-dir "$work/a" --script "$work/a.tws" >"$work/a.out" 2>"$work/a.err" ||
  fail "the first game: $(tail -3 "$work/a.out")"
time="$(sed -n 's/^field ContainerMenuPartidas TiempoFloat = //p' "$work/a.out")"
text="$(grep -o 'tiltway-replay:[A-Za-z0-9_-]*' "$work/a.out" | head -1)"
[ -n "$text" ] || fail "the share button shared no run: $(grep textoCompartido "$work/a.out")"
file="$work/a/replays/track-003.twr"
echo "shared track 3 in $time s: ${#text} characters of text, $(stat -c %s "$file") bytes of file"

# The second installation (track 3 still locked) watches it, from the text and from the file.
watch() {  # what -> the watched run's time; the game's saved values unchanged
  { empezar_pista 1; printf 'print store Puntos\nseconds 150\nexpect field VerVuelta exacta true\nprint field VerVuelta tiempo\n'
    printf 'click BotonVolverVuelta\nframes 30\nexpect store RecordInt3 0\nexpect store MdesBlo 1\nprint store Puntos\n'; } >"$work/b.tws"
  "$tiltway" --headless --assets "$assets" --data-dir "$work/b" --watch "$1" --script "$work/b.tws" >"$work/b.out" 2>"$work/b.err" ||
    fail "the second game did not watch the run: $(tail -3 "$work/b.out") $(tail -3 "$work/b.err")"
  [ "$(sed -n 's/^store Puntos = //p' "$work/b.out" | sort -u | wc -l)" = 1 ] || fail "watching changed the coins"
  [ ! -e "$work/b/replays/track-003.twr" ] || fail "the watched run was kept as the second game's own"
  sed -n 's/^field VerVuelta tiempo = //p' "$work/b.out"
}
[ "$(watch "Look at my run! $text")" = "$time" ] || fail "watched from the text in another time"
[ "$(watch "$file")" = "$time" ] || fail "watched from the file in another time"
echo "watched in another game from the text and from the file: $time s"

# Raced where the track is open: its ghost is on the track. Where it is locked: refused.
{ empezar_pista 3; printf 'seconds 2\nexpect field ContainerMenuPartidas partidaCurso true\nexpect active @Fantasma.fantasma true\n'; } >"$work/c.tws"
"$tiltway" --headless --assets "$assets" --data-dir "$work/c" --race "$text" --script "$work/c.tws" >"$work/c.out" 2>"$work/c.err" ||
  fail "the race did not start with the ghost: $(tail -3 "$work/c.out") $(tail -3 "$work/c.err")"
{ empezar_pista 1; printf 'seconds 1\nexpect field ContainerMenuPartidas partidaCurso false\n'; } >"$work/d.tws"
"$tiltway" --headless --assets "$assets" --data-dir "$work/d" --race "$file" --script "$work/d.tws" >"$work/d.out" 2>"$work/d.err" ||
  fail "a race on a locked track: $(tail -3 "$work/d.out")"
grep -q "not open in this game" "$work/d.err" || fail "a race on a locked track said nothing: $(cat "$work/d.err" | tail -3)"
echo "raced with its ghost; on a locked track: $(grep 'cannot be played' "$work/d.err")"

# A text cut short is refused with its reason.
"$tiltway" --headless --assets "$assets" --data-dir "$work/e" --watch "${text:0:200}" --script "$work/d.tws" >/dev/null 2>"$work/e.err" || true
grep -q "cut short" "$work/e.err" || fail "a cut text: $(tail -3 "$work/e.err")"
echo "a cut text: $(grep 'cannot be played' "$work/e.err")"
