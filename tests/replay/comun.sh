# Shared by the replay tests (sourced): a work folder removed at the end, fail(), and
# empezar_pista, the start of a driver script that opens campaign track $1 as a returning
# player, in control scheme $2 (1 tilt, 0 touch; empty: as saved) and language $3 (0 Spanish,
# 1 English; empty: as saved).
work="$(mktemp -d)"
limpiar() { rm -rf "$work"; }
trap limpiar EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
empezar_pista() {
  printf 'store-set privacidad int 1\nstore-set DificultadEstablecida int 1\n'
  [ -z "${2:-}" ] || printf 'store-set Gyro int %s\n' "$2"
  printf 'store-set MdesBlo int %s\n' "$1"
  [ -z "${3:-}" ] || printf 'store-set idioma int %s\n' "$3"
  printf 'frames 10\n'
}
