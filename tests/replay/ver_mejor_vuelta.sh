#!/usr/bin/env bash
# "Watch best run" in the real game, through the real buttons: the autopilot makes a best run,
# the track menu offers it, and it plays back in the same game to the same time (to the
# millisecond) and the same coins, in either control scheme, with a pause, in both languages;
# watching it changes no saved value.
# Usage: ver_mejor_vuelta.sh TILTWAY ASSETS
set -euo pipefail
tiltway="$1" assets="$2"
source "$(dirname "$0")/comun.sh"

# Track $1, scheme $2 (1 tilt, 0 touch), language $3 (0 Spanish, 1 English).
script() {
  empezar_pista "$1" "$2" "$3"
  cat <<EOT
click BotonJugar
frames 20
expect active BotonVerVuelta false
click jugarB
autopilot 1
seconds 3
click @ContainerMenuPartidas.pausaButton
seconds 1
click @ContainerMenuPartidas.playButton
seconds 150
autopilot 0
expect field ContainerMenuPartidas partidaCurso false
print field ContainerMenuPartidas TiempoFloat
print field ContainerMenuPartidas MonedasObtenidas
print store Puntos
print store RecordInt$1
print store MdesBlo
click IrMenuVictoria
frames 30
click flechaAnteriorMapa
frames 30
expect field ContainerMenuPartidas MapaMostrado $1
expect active BotonVerVuelta true
click BotonVerVuelta
frames 5
expect active MenuVerVuelta true
print label TituloVerVuelta
seconds 150
expect field VerVuelta terminada true
expect field VerVuelta exacta true
print field VerVuelta tiempo
print field VerVuelta monedas
print label ResultadoVerVuelta
click BotonVolverVuelta
frames 30
expect active MenuPartida true
expect field ContainerMenuPartidas MapaMostrado $1
print store Puntos
print store RecordInt$1
print store MdesBlo
EOT
}

value() { sed -n "s/^$1 = //p" "$work/out" | sed -n "${2:-1}p"; }

for run in "3 1 0" "4 0 1"; do
  set -- $run
  script "$1" "$2" "$3" >"$work/s.tws"
  "$tiltway" --headless --assets "$assets" --data-dir "$work/d$1" --script "$work/s.tws" >"$work/out" 2>"$work/err" ||
    fail "track $1: $(grep -E 'expect|FAIL|failed|cannot' "$work/out" "$work/err" | tail -3)"
  time="$(value 'field ContainerMenuPartidas TiempoFloat')"
  coins="$(value 'field ContainerMenuPartidas MonedasObtenidas')"
  [ "$(value 'field VerVuelta tiempo')" = "$time" ] || fail "track $1: watched in $(value 'field VerVuelta tiempo') s, played in $time s"
  [ "$(value 'field VerVuelta monedas')" = "$coins" ] || fail "track $1: $(value 'field VerVuelta monedas') coins watched, $coins played"
  for key in "store Puntos" "store RecordInt$1" "store MdesBlo"; do
    [ "$(value "$key" 1)" = "$(value "$key" 2)" ] || fail "track $1: watching changed $key: $(value "$key" 1) -> $(value "$key" 2)"
  done
  title="$(value 'label TituloVerVuelta')" result="$(value 'label ResultadoVerVuelta')"
  if [ "$3" = 0 ]; then
    [ "$title" = "Mejor vuelta - Pista $1" ] || fail "the Spanish title reads '$title'"
    [[ "$result" == "Tiempo: "*"Monedas: $coins" ]] || fail "the Spanish result reads '$result'"
  else
    [ "$title" = "Best run - Track $1" ] || fail "the English title reads '$title'"
    [[ "$result" == "Time: "*"Coins: $coins" ]] || fail "the English result reads '$result'"
  fi
  echo "track $1 (scheme $2): played and watched in $time s with $coins coins: $result"
done
