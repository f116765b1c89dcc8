#!/usr/bin/env bash
# The game's folders point only down: every `#include "game/X/..."` of a folder of game/ names
# the folder itself or one its CMakeLists.txt builds on (links tw_game_X), those links have no
# circle, no folder includes game/game.h above them all, and neither the engine nor the
# leaderboard service (board/) includes a game file.
# Usage: capas.sh SOURCE_DIR
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
for lists in "$root"/game/*/CMakeLists.txt; do
  dir="$(dirname "$lists")"
  me="$(basename "$dir")"
  links="$(grep -o 'tw_game_[a-z]*' "$lists" | sed 's/^tw_game_//' | sort -u | grep -vx "$me" || true)"
  for l in $links; do echo "$l $me"; done >>"$work/links"
  for inc in $(grep -rhoE '#include "game/[a-z_]+/' "$dir" | sed 's#.*"game/##; s#/$##' | sort -u); do
    [ "$inc" = "$me" ] && continue
    if ! grep -qx "$inc" <<<"$links"; then
      echo "game/$me includes game/$inc, which it does not build on:" >&2
      grep -rln "#include \"game/$inc/" "$dir" >&2
      fail=1
    fi
  done
  if grep -rl '#include "game/game.h"' "$dir" >"$work/top"; then
    echo "game/$me includes game/game.h, the top of the game:" >&2
    cat "$work/top" >&2
    fail=1
  fi
done
touch "$work/links"
if ! tsort "$work/links" >/dev/null 2>"$work/circle"; then
  echo "the game's folders build on each other in a circle:" >&2
  cat "$work/circle" >&2
  fail=1
fi
if grep -rlE '#include "(game|apps)/' "$root/engine" >"$work/engine"; then
  echo "the engine includes the game:" >&2
  cat "$work/engine" >&2
  fail=1
fi
# The leaderboard service sits beside the engine: the game plays its verified runs through the
# service's own Verifier interface, so board/ names no game file.
if grep -rlE '#include "(game|apps)/' "$root/board" >"$work/board"; then
  echo "the leaderboard service includes the game:" >&2
  cat "$work/board" >&2
  fail=1
fi
[ "$fail" = 0 ] && echo "capas: every include of game/, engine/ and board/ points down"
exit "$fail"
