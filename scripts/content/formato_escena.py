#!/usr/bin/env python3
"""Rewrites scene files in the layout the hand-written parts use: a value that fits on one line
(a component, a vector, a short object) stays on one line, anything longer opens over several
with two spaces per level. The leading comment lines are kept; the content is unchanged (the
script checks that the file reads back the same before writing it).

    python3 scripts/content/formato_escena.py FILE...
"""
import json
import sys

WIDTH = 130


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def layout(value, indent):
    one = compact(value)
    if len(one) + indent <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return one
    inner = " " * (indent + 2)
    if isinstance(value, dict):
        items = [inner + json.dumps(k, ensure_ascii=False) + ": " + layout(v, indent + 2)
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [inner + layout(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def rewrite(path):
    text = open(path, encoding="utf-8").read()
    lines = text.split("\n")
    head = []
    while lines and lines[0].lstrip().startswith("//"):
        head.append(lines.pop(0))
    body = "\n".join(lines)
    data = json.loads(body)
    out = "\n".join(head + [layout(data, 0)]) + "\n"
    if json.loads("\n".join(out.split("\n")[len(head):])) != data:
        raise SystemExit(f"{path}: the rewritten file would read differently; left as it was")
    open(path, "w", encoding="utf-8").write(out)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    for p in sys.argv[1:]:
        rewrite(p)
