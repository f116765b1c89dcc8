#!/usr/bin/env bash
# Best runs made by the autopilot through the driver, kept in the data folder and played back:
# each plays back to the same time (and the same state at the finish, which --replay checks);
# a file changed by one byte, or of another format version, is refused with its reason; a
# damaged best-run file is set aside and the record's time stays.
# Usage: vuelta_grabada.sh TILTWAY ASSETS
set -euo pipefail
tiltway="$1" assets="$2"
source "$(dirname "$0")/comun.sh"
trap '[ -z "${watcher:-}" ] || kill -- -"$watcher" 2>/dev/null; limpiar' EXIT

# A script that plays campaign track $1 with the autopilot, scheme $2 (1 tilt, 0 touch), and
# pauses for a second after 3 s when $3 is 1; when $4 is 1 a player steers with the keys for a
# moment after 2 s (right, then W), as a desktop player in the touch scheme does.
script() {
  empezar_pista "$1" "$2"
  cat <<EOT
click BotonJugar
frames 20
click jugarB
autopilot 1
EOT
  if [ "${4:-0}" = 1 ]; then
    printf 'seconds 2\nautopilot 0\nkey down right\nframes 6\nkey up right\nkey down w\nframes 4\nkey up w\nautopilot 1\n'
  fi
  if [ "$3" = 1 ]; then
    printf 'seconds 3\nclick @ContainerMenuPartidas.pausaButton\nseconds 1\nclick @ContainerMenuPartidas.playButton\n'
  fi
  printf 'seconds 150\nexpect field ContainerMenuPartidas partidaCurso false\nprint field ContainerMenuPartidas TiempoFloat\nprint store RecordInt%s\n' "$1"
}

record() {  # track scheme pause folder [keys] -> the match clock at the finish
  script "$1" "$2" "$3" "${5:-0}" >"$work/s.tws"
  "$tiltway" --headless --assets "$assets" --data-dir "$4" --script "$work/s.tws" 2>/dev/null >"$work/out" ||
    fail "track $1: the autopilot's run did not finish"
  sed -n 's/^field ContainerMenuPartidas TiempoFloat = //p' "$work/out"
}

replay() {  # file -> its line in $out, its exit code in $rc, its complaint in $work/err
  set +e
  out="$("$tiltway" --headless --assets "$assets" --replay "$1" 2>"$work/err")"
  rc=$?
  set -e
}

for run in "3 1 0" "12 1 0" "25 1 1" "4 0 1" "2 0 0 1"; do
  set -- $run
  dir="$work/d$1"
  time="$(record "$1" "$2" "$3" "$dir" "${4:-0}")"
  file="$dir/replays/track-$(printf %03d "$1").twr"
  [ -f "$file" ] || fail "track $1: no best run kept in $file"
  replay "$file"
  [ "$rc" = 0 ] || fail "track $1: the replay did not play back: $(cat "$work/err")"
  [ "$out" = "replay: track $1, $time s" ] || fail "track $1: the run took $time s, the replay printed '$out'"
  echo "track $1 (scheme $2, pause $3, keys ${4:-0}): $time s, $(stat -c %s "$file") bytes, played back alike"
done

# One byte edited, anywhere: refused, with the reason.
file="$work/d3/replays/track-003.twr"
for at in 30 60 $(($(stat -c %s "$file") - 2)); do
  cp "$file" "$work/edited.twr"
  printf '\x5a' | dd of="$work/edited.twr" bs=1 seek="$at" conv=notrunc status=none
  cmp -s "$file" "$work/edited.twr" && printf '\xa5' | dd of="$work/edited.twr" bs=1 seek="$at" conv=notrunc status=none
  replay "$work/edited.twr"
  [ "$rc" = 1 ] || fail "a replay edited at byte $at played (exit $rc)"
  grep -q 'damaged' "$work/err" || fail "a replay edited at byte $at: no reason given: $(cat "$work/err")"
done
echo "edited replays refused: $(cat "$work/err")"

# Another format version, with a checksum that holds: refused for its version.
python3 - "$file" "$work/v9.twr" <<'EOT'
import struct, sys, zlib
data = bytearray(open(sys.argv[1], 'rb').read())
data[4:8] = struct.pack("<I", 9)
body = bytes(data[:-4])
open(sys.argv[2], 'wb').write(body + struct.pack('<I', zlib.crc32(body) & 0xffffffff))
EOT
replay "$work/v9.twr"
[ "$rc" = 1 ] || fail "a replay of format version 9 played (exit $rc)"
grep -q "format version 9" "$work/err" || fail "version 9: no reason given: $(cat "$work/err")"
echo "another version refused: $(cat "$work/err")"

# A damaged best run: set aside at the next win of the track, the record's time kept.
dir="$work/d12"
script 12 1 0 >"$work/s.tws"
"$tiltway" --headless --assets "$assets" --data-dir "$dir" --script "$work/s.tws" 2>/dev/null >"$work/first"
record_before="$(sed -n 's/^store RecordInt12 = //p' "$work/first")"
echo "not a replay" >"$dir/replays/track-012.twr"
"$tiltway" --headless --assets "$assets" --data-dir "$dir" --script "$work/s.tws" 2>/dev/null >"$work/second" ||
  fail "track 12 with a damaged best run: the game did not play"
record_after="$(sed -n 's/^store RecordInt12 = //p' "$work/second")"
[ -n "$record_before" ] && [ "$record_before" = "$record_after" ] || fail "the record changed: $record_before -> $record_after"
ls "$dir/replays/" | grep -q '^track-012\.twr\.corrupt-' || fail "the damaged best run was not set aside: $(ls "$dir/replays")"
replay "$dir/replays/track-012.twr"
[ "$rc" = 0 ] || fail "the best run kept after the damaged one does not play: $(cat "$work/err")"
echo "damaged best run set aside, record kept at $record_after s"

# The same replay watched in the window plays the same steps: the same time at the finish, the
# same state (or it would say why not). The window stays open on the finish until closed.
if command -v xvfb-run >/dev/null 2>&1; then
  file="$work/d25/replays/track-025.twr"
  # A session of its own, so that the window, its X server and xvfb-run all end with the group:
  # killing xvfb-run alone leaves the game running uncapped with nobody to close it.
  setsid xvfb-run -a "$tiltway" --assets "$assets" --uncapped --replay "$file" >"$work/window.out" 2>"$work/window.err" &
  watcher=$!
  for _ in $(seq 1200); do
    grep -q '^replay: ' "$work/window.out" 2>/dev/null && break
    kill -0 "$watcher" 2>/dev/null || break
    sleep 0.25
  done
  kill -- -"$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  expected="replay: track 25, $(sed -n 's/^replay: track 25, //p' <<<"$("$tiltway" --headless --assets "$assets" --replay "$file" 2>/dev/null)")"
  [ "$(cat "$work/window.out")" = "$expected" ] ||
    fail "in the window the replay printed '$(cat "$work/window.out")', headless '$expected': $(grep -i 'replay' "$work/window.err" | tail -3)"
  echo "in the window: $expected"
else
  echo "no xvfb-run: the window's playback is not checked"
fi
