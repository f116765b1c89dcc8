#!/usr/bin/env bash
# The script commands' table of docs/automation.md is the one the program prints from the
# driver's own list: a command added, renamed or described anew in the code and not in the page
# (or the other way round) fails here with the difference.
# Usage: tabla_ordenes.sh TILTWAY DOCS_AUTOMATION_MD
set -euo pipefail
tiltway="$1"
doc="$2"
begin='<!-- tiltway --commands-table -->'
end='<!-- end of tiltway --commands-table -->'
in_doc="$(awk -v b="$begin" -v e="$end" 'index($0, e) { on = 0 } on { print } index($0, b) { on = 1 }' "$doc")"
if [[ -z "$in_doc" ]]; then
  echo "$doc has no table between '$begin' and '$end'" >&2
  exit 1
fi
if ! diff <(printf '%s\n' "$in_doc") <("$tiltway" --commands-table) >&2; then
  echo "the commands table of $doc differs from the program's (< the page, > the program);" >&2
  echo "put the output of 'tiltway --commands-table' between its two marks" >&2
  exit 1
fi
echo "the page's commands table is the program's"
