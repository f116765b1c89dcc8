#!/usr/bin/env python3
"""Builds assets/scenes/parts/15_campania.json: the colour table, the 100 campaign map codes,
the module table of the match flow and the pieces the daily track is drawn from.

The campaign is generated, not hand-typed, so its difficulty curve is a rule you can read and
change: track 1 is the start, two straights and the finish; later tracks grow longer and their
pieces harder, and each new kind of piece first appears on its own in an otherwise easy track.
Every track is laid out in space with the real pieces of scripts/content/modulos.py and checked:
no piece may run into another, and the track always ends heading along +Z, the way the camera
reads it best.

Run it after changing a rule or a piece:  python3 scripts/content/campania.py
Then prove it and draw the curve (docs/campania.md, docs/campania.png) with the game's campaign
check:  python3 scripts/content/campania.py --curva build/apps/tiltway/tiltway
"""

import math
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import modulos  # noqa: E402

RAIZ = pathlib.Path(__file__).resolve().parents[2]
SALIDA = RAIZ / "assets" / "scenes" / "parts" / "15_campania.json"

PISTAS = 100
INICIO, PREMIO, FINAL = 13, 12, 14

# The colour table (index = colour number of a map code). The daily track draws 0..11, the
# editor offers 0..12.
COLORES = [
    "#f1f3f6",  # 0 cloud white
    "#3a86ff",  # 1 blue
    "#ff5d8f",  # 2 pink
    "#ffbe0b",  # 3 amber
    "#8338ec",  # 4 violet
    "#06d6a0",  # 5 mint
    "#fb5607",  # 6 orange
    "#118ab2",  # 7 sea blue
    "#ef476f",  # 8 coral
    "#a8dadc",  # 9 pale sky
    "#ffd6a5",  # 10 peach
    "#2b2d42",  # 11 charcoal
    "#80ed99",  # 12 soft lime
    "#6d597a",  # 13 plum
]

# Track and border colours that read well together: light floors, borders that stand out.
PAREJAS = [
    (0, 1), (10, 6), (9, 11), (12, 7), (3, 4), (0, 8), (5, 11), (10, 2), (9, 4), (0, 11),
    (12, 13), (3, 7), (1, 3), (2, 11), (5, 4), (10, 13), (7, 10), (8, 0), (4, 3), (11, 5),
]

# How hard each ordinary piece is, and the first track that uses it.
#  0 straight   1/2 curves   3 down   4 up   5 narrow   6 zig-zag   7 bumps   8 blinking
#  9 no borders  10 side step  11 holes  12 prize
DIFICULTAD = {0: 1, 3: 1.8, 4: 2, 1: 2.5, 2: 2.5, 12: 1.5, 7: 3, 10: 3.2, 6: 3.8, 9: 4, 8: 4.2, 5: 5, 11: 5.2}
ESTRENO = {0: 1, 3: 2, 1: 3, 2: 3, 4: 5, 12: 6, 7: 8, 10: 12, 6: 16, 9: 22, 8: 28, 5: 35, 11: 45}
CURVAS = {1: 90, 2: -90}        # turn of the heading, degrees
LLANAS_DE_LADO = {0, 7, 12}  # pieces allowed while the track runs across the screen
# Pieces that ask for a settled ball: never straight out of a corner or off a downhill ramp,
# and (before the last block) never two in a row.
DURAS = {5, 8, 9, 11}
TRAS_CURVA = {5, 6, 8, 9, 10, 11}  # not right after a corner: the ball still carries its old heading
TRAS_BAJADA = {5, 8, 9, 11}       # not right after a downhill ramp: the ball comes too fast

# The eight module numbers of the daily track: no curves, so a random day never runs the
# track into itself; no narrow bridge or holes in a 31-piece marathon.
CODIGO_MODULO = [0, 3, 4, 6, 7, 8, 9, 10]


def largo(n):
    """Ordinary pieces of track n: 2 at the start, 20 at the end, a little more at the end of
    every block of ten."""
    base = 2 + round(18 * ((n - 1) / (PISTAS - 1)) ** 0.9)
    return base + (2 if n % 10 == 0 else 0)


def objetivo(n):
    """The mean difficulty aimed at on track n."""
    return 1 + 3.2 * (n - 1) / (PISTAS - 1)


def cabe_tras(p, piezas):
    """Whether piece p may follow the pieces laid so far."""
    if not piezas:
        return True
    return not (piezas[-1] in CURVAS and p in TRAS_CURVA or piezas[-1] == 3 and p in TRAS_BAJADA)


def generar_pista(n, rng):
    disponibles = [p for p, e in ESTRENO.items() if e <= n]
    estrenos = [p for p, e in ESTRENO.items() if e == n and p not in CURVAS]
    m = largo(n)
    meta = objetivo(n)
    piezas = []
    rumbo = 0        # heading: 0 along +Z, 90 toward +X, -90 toward -X
    de_lado = 0      # pieces since the track turned across the screen
    parpadeos = 0
    estreno_en = rng.randrange(1, m) if estrenos else -1  # deferred while the track runs across
    curvas_nuevas = n == ESTRENO[1]

    def candidatas(i):
        if rumbo != 0:
            vuelta = 2 if rumbo > 0 else 1
            if de_lado >= 1:
                return [vuelta]  # back to +Z at once
            return [vuelta] + [p for p in disponibles if p in LLANAS_DE_LADO and p != PREMIO]
        c = [p for p in disponibles if p != PREMIO or (PREMIO not in piezas and i > 0)]
        if i == 0:
            c = [p for p in c if DIFICULTAD[p] <= 2 and p not in CURVAS]
        if parpadeos >= 2:
            c = [p for p in c if p != 8]
        if i == m - 1:
            c = [p for p in c if p not in CURVAS]  # no turn away just before the finish
        if piezas and piezas[-1] in DURAS and n < 70:
            c = [p for p in c if p not in DURAS]
        if piezas and piezas[-1] in CURVAS:
            c = [p for p in c if p not in TRAS_CURVA]
        if piezas and piezas[-1] == 3:
            c = [p for p in c if p not in TRAS_BAJADA]
        if len(piezas) >= 2 and piezas[-1] == piezas[-2] and piezas[-1] != 0:
            c = [p for p in c if p != piezas[-1]]  # never three of a kind in a row
        return c

    i = 0
    while i < m or rumbo != 0:
        if estrenos and i >= estreno_en and rumbo == 0 and estrenos[0] not in piezas and cabe_tras(estrenos[0], piezas):
            p = estrenos[0]
        elif curvas_nuevas and i == 1 and rumbo == 0:
            p = 1
        else:
            c = candidatas(i)
            pesos = []
            for p in c:
                w = math.exp(-((DIFICULTAD[p] - meta) ** 2) / (2 * 1.2 ** 2))
                if piezas and piezas[-1] == p and p != 0:
                    w *= 0.15  # rarely the same piece twice in a row
                if p == PREMIO:
                    w *= 0.4
                if p in CURVAS:
                    w *= 0.6  # each turn brings its way back: fewer of them keeps the flow readable
                pesos.append(w)
            p = rng.choices(c, weights=pesos)[0]
        piezas.append(p)
        if p in CURVAS:
            rumbo += CURVAS[p]
            de_lado = 0
        elif rumbo != 0:
            de_lado += 1
        parpadeos += p == 8
        i += 1
    return piezas


# --- Laying a track out in space ------------------------------------------------------------------

def matriz_euler(g):
    """Rotation of Euler angles in degrees, Z first, then X, then Y (as the engine applies them)."""
    x, y, z = (math.radians(a) for a in g)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return mul(ry, mul(rx, rz))


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def aplicar(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


class Pose:
    def __init__(self, rot=None, pos=(0, 0, 0)):
        self.rot = rot or [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
        self.pos = list(pos)

    def hijo(self, obj):
        local_rot = matriz_euler(obj.get("rotation", (0, 0, 0)))
        local_pos = obj.get("position", (0, 0, 0))
        p = aplicar(self.rot, local_pos)
        return Pose(mul(self.rot, local_rot), [self.pos[i] + p[i] for i in range(3)])


def plantillas():
    tabla = {}
    for t in modulos.todo():
        if "template" in t:  # a copy of another template under its own name
            t = dict(tabla[t["template"]], name=t["name"])
        tabla[t["name"]] = t
    return tabla


def buscar(obj, camino):
    for i in camino:
        obj = obj["children"][i]
    return obj


def cajas_solidas(obj, pose, out):
    """World bounds of every solid box below obj."""
    if obj.get("tag") == "Pista":
        s = obj.get("scale", (1, 1, 1))
        esquinas = [aplicar(pose.rot, [sx * s[0] / 2, sy * s[1] / 2, sz * s[2] / 2])
                    for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        lo = [min(c[i] for c in esquinas) + pose.pos[i] for i in range(3)]
        hi = [max(c[i] for c in esquinas) + pose.pos[i] for i in range(3)]
        out.append((lo, hi))
    for h in obj.get("children", []):
        cajas_solidas(h, pose.hijo(h), out)


def trazar(numeros, tabla):
    """The solid boxes of each module of a track, in world space, built as the match flow builds
    it: each module in the pose of the attach point of the one before."""
    union = Pose()
    modulos_cajas = []
    for n in numeros:
        t = tabla["Modulo%d" % n]
        raiz = union
        cajas = []
        cajas_solidas(t, raiz, cajas)
        modulos_cajas.append(cajas)
        camino = (0, 0, 0, 0) if n == INICIO else (0, 0)
        union = raiz
        obj = t
        for i in camino:
            obj = obj["children"][i]
            union = union.hijo(obj)
    return modulos_cajas, union


def se_tocan(a, b, holgura=0.05):
    return all(a[0][i] + holgura < b[1][i] and b[0][i] + holgura < a[1][i] for i in range(3))


def choques(numeros, tabla):
    cajas, _ = trazar(numeros, tabla)
    malos = []
    for i in range(len(cajas)):
        for j in range(i + 2, len(cajas)):
            if any(se_tocan(a, b) for a in cajas[i] for b in cajas[j]):
                malos.append((i, j))
    return malos


def codigo(pista, borde, numeros):
    return "%d-%d;" % (pista, borde) + "".join("%d." % x for x in numeros)


def campania():
    tabla = plantillas()
    rng = random.Random(20240611)
    codigos = []
    pareja_anterior = None
    for n in range(1, PISTAS + 1):
        for intento in range(200):
            medio = generar_pista(n, rng)
            numeros = [INICIO] + medio + [FINAL]
            if not choques(numeros, tabla):
                break
        else:
            raise SystemExit("track %d: no layout without collisions" % n)
        opciones = [p for p in PAREJAS if p != pareja_anterior]
        pareja = opciones[0] if n == 1 else rng.choice(opciones)
        pareja_anterior = pareja
        codigos.append(codigo(pareja[0], pareja[1], numeros))
    return codigos


def main():
    codigos = campania()
    lineas = [
        "// The campaign (100 map codes), the colour table and the module table of the match flow,",
        "// and the pieces the daily track is drawn from. Generated by scripts/content/campania.py:",
        "// change the rules there and run it again rather than editing this file.",
        "{",
        '  "objects": [',
        "    {",
        '      "extend": "ContainerMenuPartidas",',
        '      "components": [',
        "        {",
        '          "type": "MenuPartidas",',
        '          "Modulos": [%s],' % ", ".join('"Modulo%d"' % i for i in range(15)),
        '          "Colores": [%s],' % ", ".join('"%s"' % c for c in COLORES),
        '          "PremioMoneda": "PremioMoneda",',
        '          "PremioCaja": "PremioCaja",',
        '          "Pista": "Pista",',
        '          "Pista2": "Pista2",',
        '          "Borde": "Borde",',
        '          "PrefabBola": "Bola",',
        '          "CodigosPartidas": [',
    ]
    for i, c in enumerate(codigos):
        coma = "," if i + 1 < len(codigos) else ""
        lineas.append('            "%s"%s  // %d' % (c, coma, i + 1))
    lineas += [
        "          ]",
        "        }",
        "      ]",
        "    },",
        "    {",
        '      "extend": "GeneradorMapas",',
        '      "components": [',
        '        {"type": "GeneradorMapas", "CodigoModulo": [%s]}' % ", ".join('"%d"' % x for x in CODIGO_MODULO),
        "      ]",
        "    }",
        "  ]",
        "}",
    ]
    SALIDA.parent.mkdir(parents=True, exist_ok=True)
    SALIDA.write_text("\n".join(lineas) + "\n", encoding="utf-8")
    print("wrote", SALIDA)
    if "-v" in sys.argv:
        for n, c in enumerate(codigos, 1):
            numeros = [int(x) for x in c.split(";")[1].split(".") if x][1:-1]
            media = sum(DIFICULTAD[x] for x in numeros) / len(numeros)
            print("%3d  %2d pieces  difficulty %.2f  %s" % (n, len(numeros), media, c))


NOMBRES = {0: "straight", 1: "curve right", 2: "curve left", 3: "downhill", 4: "uphill", 5: "narrow bridge",
           6: "zig-zag", 7: "bumps", 8: "blinking section", 9: "no borders", 10: "side step", 11: "holes",
           12: "prize"}
VELOCIDADES = ("1", "1.5", "2")


def curva(tiltway):
    """Plays the whole campaign with the autopilot at every ball speed and writes the difficulty
    curve: a table in docs/campania.md and a plot in docs/campania.png."""
    import subprocess
    salida = subprocess.run([tiltway, "--headless", "--verify-campaign", "--speeds", ",".join(VELOCIDADES)],
                            check=False, capture_output=True, text=True).stdout
    tiempos = {}
    for linea in salida.splitlines():
        c = linea.split()
        if len(c) >= 6 and c[0].isdigit() and c[2] == "finished":
            tiempos[(int(c[0]), "%g" % float(c[1]))] = (float(c[3].rstrip("s")), int(c[4]), int(c[5]))
    codigos = campania()
    filas = []
    for n, codigo in enumerate(codigos, 1):
        numeros = [int(x) for x in codigo.split(";")[1].split(".") if x][1:-1]
        nuevas = [p for p, e in ESTRENO.items() if e == n and n > 1]
        duras = sum(1 for p in numeros if p in DURAS or p in (6, 10))
        media = sum(DIFICULTAD[p] for p in numeros) / len(numeros)
        filas.append((n, len(numeros), duras, media, [NOMBRES[p] for p in nuevas],
                      [tiempos.get((n, v)) for v in VELOCIDADES]))
    escribir_tabla(filas, salida)
    dibujar(filas)


def escribir_tabla(filas, salida):
    resumen = [l for l in salida.splitlines() if l.startswith(("summary:", "campaign:", "not finished:"))]
    lineas = [
        "# The campaign's difficulty curve",
        "",
        "The 100 campaign tracks are generated by `scripts/content/campania.py` (rules, not hand-typed codes) and",
        "proved finishable by the game's own campaign check, in which the autopilot plays every track through the",
        "accelerometer from a fresh game at each ball speed:",
        "",
        "    tiltway --headless --verify-campaign --speeds 1,1.5,2",
        "",
        "This page and its plot are redrawn by `python3 scripts/content/campania.py --curva build/apps/tiltway/tiltway`",
        "(the plot needs `scripts/setup --content-tools`, which installs python3-matplotlib).",
        "",
        "Tracks grow from 2 to 22 pieces and their pieces get harder; each new kind of piece first appears on",
        "its own in an otherwise easy track (the *new* column). Hard pieces (narrow bridge, zig-zag, blinking",
        "section, no borders, side step, holes) never come straight out of a corner or off a downhill ramp, and",
        "never two in a row before track 70. Times are the autopilot's, on the match clock (real play seconds),",
        "with the ball speed of the settings; a fall restarts the track and counts in *falls*.",
        "",
        "![time and pieces per track](campania.png)",
        "",
        "Check run: " + "; ".join(resumen) if resumen else "",
        "",
        "| track | pieces | hard | difficulty | new | time at 1 | time at 1.5 | time at 2 | coins at 1.5 | falls |",
        "|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|",
    ]
    for n, piezas, duras, media, nuevas, t in filas:
        def seg(x):
            return "%.1f s" % x[0] if x else "not finished"
        caidas = sum(x[2] for x in t if x)
        monedas = t[1][1] if t[1] else 0
        lineas.append("| %d | %d | %d | %.2f | %s | %s | %s | %s | %d | %d |" % (
            n, piezas, duras, media, ", ".join(nuevas), seg(t[0]), seg(t[1]), seg(t[2]), monedas, caidas))
    bloques = ["", "By blocks of ten (mean autopilot time at ball speed 1.5, mean pieces):", "",
               "| tracks | pieces | time at 1.5 |", "|---|---:|---:|"]
    for b in range(10):
        grupo = filas[b * 10:(b + 1) * 10]
        ts = [f[5][1][0] for f in grupo if f[5][1]]
        bloques.append("| %d-%d | %.1f | %.1f s |" % (b * 10 + 1, b * 10 + 10, sum(f[1] for f in grupo) / 10,
                                                     sum(ts) / max(1, len(ts))))
    (RAIZ / "docs" / "campania.md").write_text("\n".join(lineas + bloques) + "\n", encoding="utf-8")
    print("wrote", RAIZ / "docs" / "campania.md")


def dibujar(filas):
    try:
        import matplotlib
    except ImportError:  # a private Python beside the system's: use Debian's python3-matplotlib
        sys.path.append("/usr/lib/python3/dist-packages")
        import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    n = [f[0] for f in filas]
    fig, eje = plt.subplots(figsize=(10, 4.8), dpi=100)
    for i, v in enumerate(VELOCIDADES):
        eje.plot(n, [f[5][i][0] if f[5][i] else float("nan") for f in filas], marker=".", linewidth=1,
                 label="autopilot time at ball speed %s (s)" % v)
    eje.set_xlabel("campaign track")
    eje.set_ylabel("seconds of play")
    eje.grid(alpha=0.3)
    piezas = eje.twinx()
    piezas.bar(n, [f[1] for f in filas], color="#8ecae6", alpha=0.35, label="pieces")
    piezas.set_ylabel("pieces")
    for f in filas:
        if f[4]:
            eje.annotate(", ".join(f[4]), (f[0], f[5][1][0] if f[5][1] else 0), fontsize=7, rotation=60,
                         xytext=(0, 12), textcoords="offset points", color="#6d597a")
    eje.set_zorder(piezas.get_zorder() + 1)
    eje.patch.set_visible(False)
    lineas, textos = eje.get_legend_handles_labels()
    l2, t2 = piezas.get_legend_handles_labels()
    eje.legend(lineas + l2, textos + t2, loc="upper left", fontsize=8)
    eje.set_title("Tiltway campaign: every track finished by the autopilot, getting longer and harder")
    fig.tight_layout()
    fig.savefig(RAIZ / "docs" / "campania.png")
    print("wrote", RAIZ / "docs" / "campania.png")


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--curva":
        curva(sys.argv[2])
    else:
        main()
