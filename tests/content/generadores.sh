#!/usr/bin/env bash
# Generated content is what its generator makes: every script of scripts/content run on a copy
# of the assets (and of the web page's files), then the texts moved into the text table, must give back the committed files
# byte for byte. A hand edit of a generated file (which the next run of its generator would
# undo) fails here with the files that differ; make the change in the generator instead.
# Usage: generadores.sh SOURCE_DIR
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/scripts" "$root/assets" "$work/"
# The web page's icons are made from the game's look too.
mkdir -p "$work/apps/tiltway-web"
cp -r "$root/apps/tiltway-web/page" "$work/apps/tiltway-web/"
for g in "$work"/scripts/content/*.py; do
  case "$(basename "$g")" in formato_escena.py) continue ;; esac  # a formatter, run on request
  python3 "$g" >/dev/null
done
"$work/scripts/textos_a_tabla" "$work/assets" >/dev/null
if ! { diff -rq "$root/assets" "$work/assets" && diff -rq "$root/apps/tiltway-web/page" "$work/apps/tiltway-web/page"; } >"$work/differ"; then
  echo "generated content differs from its generators (edit the generator, then run it):" >&2
  cat "$work/differ" >&2
  exit 1
fi
echo "every generated file is what its generator makes"
