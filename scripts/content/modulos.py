#!/usr/bin/env python3
"""Builds assets/templates/modulos.json: the track pieces of Tiltway, the coin and gift pickups
and the two prize pieces.

Every piece is made of boxes in its own frame: it starts at the origin, runs along +Z, and the
top of its floor lies at y = 0. In the world the start piece turns that +Z to -X, so the whole
track runs away from the camera, which looks along -X from behind the ball. Floors and ramps use the track materials "Pista"/"Pista2",
borders, walls and arches "Borde"; the match flow recolours those three for every track.
Solid boxes carry the tag "Pista" so the camera can hide them when it passes through one.

Attach points ("Union") say where the next piece begins and which way it goes:
  start piece 13: Modulo13/Raiz/Salida/Piezas/Union (first child four levels down; everything
                  of the track hangs under Raiz, the root the player tilts)
  all others:     ModuloN/Cuerpo/Union (first child two levels down)
Grouping objects are never scaled, so an attach point hands no scale on to the next piece.

Run it after changing a piece:  python3 scripts/content/modulos.py
"""

import json
import math
import pathlib

ANCHO = 5.0          # floor width
GROSOR = 0.5         # floor thickness
ALTO_BORDE = 0.7     # how far a border stands above the floor (the ball's radius is 0.5)
GROSOR_BORDE = 0.4
ALTURA_MONEDA = 0.6  # coin centre above the floor
MEDIO = ANCHO / 2

SALIDA = pathlib.Path(__file__).resolve().parents[2] / "assets" / "templates" / "modulos.json"
# The racing lines go into a scene part of their own, laid onto the templates when the whole
# game loads: the pieces themselves stay plain track objects.
SALIDA_RUTAS = pathlib.Path(__file__).resolve().parents[2] / "assets" / "scenes" / "parts" / "41_rutas.json"
RUTA = "_ruta"  # where a piece keeps its racing line until it is written out


def r(v):
    return [round(x, 4) + 0.0 for x in v]


# --- Building blocks ------------------------------------------------------------------------------

def grupo(nombre, hijos, pos=(0, 0, 0), rot=(0, 0, 0)):
    o = {"name": nombre}
    if any(pos):
        o["position"] = r(pos)
    if any(rot):
        o["rotation"] = r(rot)
    o["children"] = list(hijos)
    return o


def caja(nombre, centro, tam, material, rot=(0, 0, 0), solida=True):
    o = {"name": nombre}
    if solida:
        o["tag"] = "Pista"
    o["position"] = r(centro)
    if any(rot):
        o["rotation"] = r(rot)
    o["scale"] = r(tam)
    o["components"] = [{"type": "MeshRenderer", "mesh": "box", "materials": [material]}]
    if solida:
        o["components"].append({"type": "BoxCollider"})
    return o


def suelo(nombre, z0, z1, x0=-MEDIO, x1=MEDIO, material="Pista"):
    return caja(nombre, ((x0 + x1) / 2, -GROSOR / 2, (z0 + z1) / 2), (x1 - x0, GROSOR, z1 - z0), material)


ALTO_TOTAL = ALTO_BORDE + GROSOR
Y_BORDE = (ALTO_BORDE - GROSOR) / 2


def borde_x(nombre, x, z0, z1, fuera=None):
    """A border along Z whose inner face is at x; it stands on the side `fuera` (-1 or 1) of
    that line, by default away from the middle of the piece."""
    fuera = fuera if fuera is not None else math.copysign(1, x)
    xc = x + fuera * GROSOR_BORDE / 2
    return caja(nombre, (xc, Y_BORDE, (z0 + z1) / 2), (GROSOR_BORDE, ALTO_TOTAL, z1 - z0), "Borde")


def bordes(z0, z1, sufijo=""):
    return [borde_x("BordeIzq" + sufijo, -MEDIO, z0, z1), borde_x("BordeDer" + sufijo, MEDIO, z0, z1)]


def muro(nombre, z, x0, x1, grosor=GROSOR_BORDE):
    """A wall across the track whose near face is at z."""
    return caja(nombre, ((x0 + x1) / 2, Y_BORDE, z + grosor / 2), (x1 - x0, ALTO_TOTAL, grosor), "Borde")


def deflector(nombre, desde, hasta):
    """A wall on the floor from one (x, z) point to another, slightly longer to close its ends."""
    dx, dz = hasta[0] - desde[0], hasta[1] - desde[1]
    largo = math.hypot(dx, dz) + GROSOR_BORDE
    giro = math.degrees(math.atan2(dx, dz))
    centro = ((desde[0] + hasta[0]) / 2, Y_BORDE, (desde[1] + hasta[1]) / 2)
    return caja(nombre, centro, (GROSOR_BORDE, ALTO_TOTAL, largo), "Borde", rot=(0, giro, 0))


def recogible(plantilla, nombre, x, z, y=ALTURA_MONEDA):
    return {"name": nombre, "template": plantilla, "position": r((x, y, z))}


def monedas(*puntos):
    return [recogible("Moneda", "Moneda%d" % (i + 1), x, z) for i, (x, z) in enumerate(puntos)]


def union(pos=(0, 0, 0), giro=(0, 0, 0)):
    return grupo("Union", [], pos, giro)


def ruta(puntos, espera=-1):
    """The racing line of a piece for the autopilot: points (x, y, z, speed limit in m/s, 0 for
    none) in the piece's own frame, in the order the ball passes them. The attach point ends the
    line by itself. `espera` is the point where a ball waits while a vanishing section ahead is
    gone."""
    c = {"type": "RutaModulo",
         "Puntos": [round(v, 3) + 0.0 for p in puntos for v in p[:3]],
         "Velocidades": [p[3] for p in puntos]}
    if espera >= 0:
        c["Espera"] = espera
    return c


def modulo(nombre, piezas, union_pos, union_giro=(0, 0, 0), linea=()):
    """An ordinary piece: the attach point is child 0 of child 0."""
    cuerpo = grupo("Cuerpo", [union(union_pos, union_giro)] + piezas)
    o = {"name": nombre, "children": [cuerpo]}
    if linea:
        o[RUTA] = linea
    return o


# --- Pickups -----------------------------------------------------------------------------------------

def plantilla_moneda():
    # The trigger is on the spinning object; the disc stands up inside it.
    return {
        "name": "Moneda",
        "components": [
            {"type": "RotMoneda"},
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.5},
        ],
        "children": [
            {"name": "Cara", "rotation": [90, 0, 0], "scale": [0.8, 0.06, 0.8],
             "components": [{"type": "MeshRenderer", "mesh": "cylinder", "materials": ["Moneda"]}]},
            {"name": "Relieve", "rotation": [90, 0, 0], "scale": [0.5, 0.075, 0.5],
             "components": [{"type": "MeshRenderer", "mesh": "cylinder", "materials": ["MonedaRelieve"]}]},
        ],
    }


def plantilla_regalo():
    # The seasonal prize: a wrapped box that counts as a coin.
    def parte(nombre, tam, material, pos=(0, 0, 0), rot=(0, 0, 0)):
        o = {"name": nombre, "position": r(pos), "scale": r(tam),
             "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [material]}]}
        if any(rot):
            o["rotation"] = r(rot)
        return o

    return {
        "name": "Regalo",
        "components": [
            {"type": "RotMoneda"},
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.55},
        ],
        "children": [
            parte("Caja", (0.7, 0.7, 0.7), "Regalo"),
            parte("CintaA", (0.74, 0.72, 0.16), "Lazo"),
            parte("CintaB", (0.16, 0.72, 0.74), "Lazo"),
            parte("LazoA", (0.34, 0.16, 0.12), "Lazo", (0, 0.42, 0), (0, 45, 30)),
            parte("LazoB", (0.34, 0.16, 0.12), "Lazo", (0, 0.42, 0), (0, -45, -30)),
        ],
    }


# --- Pieces --------------------------------------------------------------------------------------

def recta():
    """Plain straight, 10 long: the breather between harder pieces."""
    return modulo("Modulo0", [suelo("Suelo", 0, 10)] + bordes(0, 10) + monedas((0, 5)), (0, 0, 10))


def curva(nombre, lado):
    """A 90 degree turn to +X (lado 1) or -X (lado -1): a short run-in, then a square corner
    whose outer angle is cut by a slanted wall so the ball is led round instead of stopped."""
    s = lado
    piezas = [
        suelo("Entrada", 0, 4),
        suelo("Esquina", 4, 9, material="Pista2"),
        borde_x("BordeExterior", -s * MEDIO, 0, 9 + GROSOR_BORDE),
        borde_x("BordeInterior", s * MEDIO, 0, 4),
        muro("Fondo", 9, min(-s * (MEDIO + GROSOR_BORDE), s * MEDIO), max(-s * (MEDIO + GROSOR_BORDE), s * MEDIO)),
        deflector("Desvio", (-s * MEDIO, 6), (s * 0.5, 9)),
    ] + monedas((s * 0.6, 6.3))
    return modulo(nombre, piezas, (s * MEDIO, 0, 6.5), (0, 90 * s, 0),
                  ruta([(0, 0, 2.5, 0), (0, 0, 5.5, 1.8)]))


def pendiente(nombre, grados, largo=8.0, plano=2.0):
    """A gentle ramp between two level stretches; positive grados go down, negative up. The
    piece ends level, so a slope never tilts the rest of the track."""
    a = math.radians(grados)
    fin_y = -largo * math.sin(a)
    fin_z = plano + largo * math.cos(a)
    baja = grados > 0
    # At the concave bend the level floor reaches a little under the ramp, closing the notch
    # beneath it without raising a lip on top.
    solape = 0.25
    rampa = grupo("Rampa", [
        suelo("SueloRampa", 0, largo, material="Pista2"),
        borde_x("BordeIzqRampa", -MEDIO, -0.15, largo + 0.15),
        borde_x("BordeDerRampa", MEDIO, -0.15, largo + 0.15),
    ] + monedas((0, largo / 2)), pos=(0, 0, plano), rot=(grados, 0, 0))
    llano = grupo("Llano", [
        suelo("SueloSalida", -solape if baja else 0, plano),
    ] + bordes(0, plano, "Salida"), pos=(0, fin_y, fin_z))
    piezas = [suelo("SueloEntrada", 0, plano + (0 if baja else solape))] + bordes(0, plano, "Entrada") + [rampa, llano]
    return modulo(nombre, piezas, (0, fin_y, fin_z + plano),
                  linea=ruta([(0, 0, plano * 0.5, 0)]))


def recta_estrecha():
    """A bridge two units wide without borders between two funnels."""
    ancho = 2.0
    m = ancho / 2
    piezas = [
        suelo("Entrada", 0, 2.5),
        suelo("Puente", 2.5, 10.5, -m, m, material="Pista2"),
        suelo("Salida", 10.5, 13),
    ] + bordes(0, 2.5, "Entrada") + bordes(10.5, 13, "Salida") + [
        deflector("EmbudoIzq", (-MEDIO, 0.6), (-m - 0.2, 2.5)),
        deflector("EmbudoDer", (MEDIO, 0.6), (m + 0.2, 2.5)),
    ] + monedas((0, 6.5))
    return modulo("Modulo5", piezas, (0, 0, 13),
                  linea=ruta([(0, 0, 0.5, 2.0), (0, 0, 2.5, 2.0), (0, 0, 10.5, 2.0), (0, 0, 12, 0)]))


def zigzag():
    """Three walls from alternate sides: the ball weaves through gaps of 2.2 units."""
    largo = 13
    hueco = 2.2
    piezas = [suelo("Suelo", 0, largo)] + bordes(0, largo)
    for i, (z, lado) in enumerate([(3, -1), (6.5, 1), (10, -1)]):
        if lado < 0:
            piezas.append(muro("Muro%d" % (i + 1), z, -MEDIO, MEDIO - hueco))
        else:
            piezas.append(muro("Muro%d" % (i + 1), z, -MEDIO + hueco, MEDIO))
    piezas += monedas((-1.4, 4.8), (1.4, 8.3))
    x = MEDIO - hueco / 2  # middle of each gap
    return modulo("Modulo6", piezas, (0, 0, largo), linea=ruta([
        (x, 0, 1.4, 1.4), (x, 0, 4.0, 1.4), (-x, 0, 6.0, 1.4), (-x, 0, 7.5, 1.4),
        (x, 0, 9.5, 1.4), (x, 0, 11.0, 1.4)]))


def baches():
    """Four low ridges across the floor: the ball hops, and a fast ball hops a lot."""
    largo = 11
    piezas = [suelo("Suelo", 0, largo)] + bordes(0, largo)
    lado = 0.17  # a square bar turned 45 degrees pokes 0.12 above the floor: a ball rolling at
    # walking pace still gets over it, and one caught between two ridges gets out with a short run-up
    for i, z in enumerate([2.5, 4.5, 6.5, 8.5]):
        piezas.append(caja("Bache%d" % (i + 1), (0, 0, z), (ANCHO, lado, lado), "Pista2", rot=(45, 0, 0)))
    piezas += monedas((0, 5.5))
    return modulo("Modulo7", piezas, (0, 0, largo), linea=ruta([(0, 0, 1.0, 3.6), (0, 0, 9.5, 0)]))


def parpadeo():
    """Ordinary floor with a six-unit section that blinks and vanishes for a while."""
    tramo = caja("Tramo", (0, -GROSOR / 2, 6), (ANCHO, GROSOR, 6), "Pista2")
    del tramo["tag"]  # not "Pista": the camera must not switch its drawing back on mid-gap
    tramo["components"].append({"type": "RectaCinco", "collider": "Modulo8/Cuerpo/Tramo",
                                "Render": "Modulo8/Cuerpo/Tramo"})
    piezas = [suelo("Entrada", 0, 3), tramo, suelo("Salida", 9, 12)] + bordes(0, 12) + monedas((0, 6))
    return modulo("Modulo8", piezas, (0, 0, 12), linea=ruta([(0, 0, 0.6, 0), (0, 0, 9.6, 0)], espera=0))


def recta_abierta():
    """A straight with no borders at all."""
    return modulo("Modulo9", [suelo("Suelo", 0, 10, material="Pista2")] + monedas((1.6, 5)), (0, 0, 10),
                  linea=ruta([(0, 0, 0.3, 2.6), (0, 0, 9.7, 0)]))


def ese():
    """A step to the side by three units through a slanted channel."""
    d = 3.0
    piezas = [
        suelo("Entrada", 0, 4),
        suelo("Centro", 4, 8, -MEDIO, MEDIO + d, material="Pista2"),
        suelo("Salida", 8, 12, d - MEDIO, d + MEDIO),
        borde_x("BordeIzq", -MEDIO, 0, 8 + GROSOR_BORDE),
        muro("EscalonIzq", 8, -MEDIO - GROSOR_BORDE, d - MEDIO),
        borde_x("BordeIzqSalida", d - MEDIO, 8, 12, fuera=-1),
        borde_x("BordeDer", MEDIO, 0, 4),
        muro("EscalonDer", 4 - GROSOR_BORDE, MEDIO, d + MEDIO + GROSOR_BORDE),
        borde_x("BordeDerSalida", d + MEDIO, 4, 12),
        deflector("CanalIzq", (-MEDIO, 5), (d - MEDIO, 8)),
        deflector("CanalDer", (MEDIO, 4), (d + MEDIO, 7)),
    ] + monedas((d / 2, 6))
    return modulo("Modulo10", piezas, (d, 0, 12), linea=ruta([(0, 0, 3.0, 2.2), (d, 0, 9.0, 2.2)]))


def agujeros():
    """Two square holes on alternate sides: three units of floor beside each."""
    largo = 12
    piezas = [
        suelo("Suelo1", 0, 3),
        suelo("Suelo2", 3, 5, -0.5, MEDIO),
        suelo("Suelo3", 5, 7),
        suelo("Suelo4", 7, 9, -MEDIO, 0.5),
        suelo("Suelo5", 9, largo),
    ] + bordes(0, largo) + monedas((0.9, 4), (-0.9, 8))
    return modulo("Modulo11", piezas, (0, 0, largo), linea=ruta([
        (0.45, 0, 1.5, 1.8), (0.45, 0, 5.3, 1.8), (-0.45, 0, 6.7, 1.8), (-0.45, 0, 10.0, 0)]))


def premio(nombre, plantilla, puntos):
    """The prize piece: a straight strewn with pickups."""
    piezas = [suelo("Suelo", 0, 10, material="Pista2")] + bordes(0, 10)
    piezas += [recogible(plantilla, plantilla + "%d" % (i + 1), x, z) for i, (x, z) in enumerate(puntos)]
    return modulo(nombre, piezas, (0, 0, 10))


def salida():
    """The start piece: the ball is dropped at (0, 1, 1), with room behind it and a wall at the
    back; an arch marks the start line. Root -> Raiz (tilted) -> Salida -> Piezas -> Union."""
    poste = (GROSOR_BORDE, 3.6, GROSOR_BORDE)
    x_poste = MEDIO + GROSOR_BORDE / 2
    piezas = grupo("Piezas", [
        union((0, 0, 8)),
        suelo("Suelo", -3, 8),
        caja("LineaSalida", (0, 0.005, 3.2), (ANCHO, 0.02, 0.4), "Meta", solida=False),
        muro("Fondo", -3 - GROSOR_BORDE, -MEDIO - GROSOR_BORDE, MEDIO + GROSOR_BORDE),
        caja("PosteIzq", (-x_poste, 1.3, 3.2), poste, "Borde"),
        caja("PosteDer", (x_poste, 1.3, 3.2), poste, "Borde"),
        caja("Travesano", (0, 3.3, 3.2), (ANCHO + 2 * GROSOR_BORDE, 0.4, GROSOR_BORDE), "Borde"),
    ] + bordes(-3, 8))
    # The camera looks along -X from behind the ball, so the track runs away from it: the start
    # piece turns its +Z to -X, and every piece after it follows. Its centre line passes under
    # the ball's drop point (0, 1, 1).
    raiz = grupo("Raiz", [grupo("Salida", [piezas], pos=(0, 0, 1), rot=(0, -90, 0))])
    # Every piece of the track hangs under Raiz and turns with it: one body for the physics,
    # however long the track.
    raiz["components"] = [{"type": "ColliderGroup"}]
    return {"name": "Modulo13", "children": [raiz], RUTA: ruta([(0, 0, 0, 0)])}


def final():
    """The finish: a chequered arch with a flag, the goal trigger under it, and a wall at the
    end that stops the ball once it is through."""
    largo = 12
    z_arco = 7
    x_poste = MEDIO + GROSOR_BORDE / 2
    poste = (GROSOR_BORDE, 4.3, GROSOR_BORDE)
    cuadros = []
    n = 8
    lado = (ANCHO + 2 * GROSOR_BORDE) / n
    for fila in range(2):
        for i in range(n):
            x = -MEDIO - GROSOR_BORDE + lado * (i + 0.5)
            material = "Meta" if (i + fila) % 2 == 0 else "MetaNegro"
            cuadros.append(caja("Cuadro%d%d" % (fila, i), (x, 3.0 - 0.3 * fila, z_arco), (lado, 0.3, 0.12),
                                material, solida=False))
    meta = {
        "name": "Meta", "position": r((0, 1.5, z_arco)),
        "components": [
            {"type": "EnviarVictoria"},
            {"type": "BoxCollider", "isTrigger": True, "size": r((ANCHO, 3, 1))},
        ],
    }
    piezas = [suelo("Suelo", 0, largo, material="Pista2")] + bordes(0, largo) + [
        muro("Fondo", largo, -MEDIO - GROSOR_BORDE, MEDIO + GROSOR_BORDE),
        caja("PosteIzq", (-x_poste, 1.65, z_arco), poste, "Borde"),
        caja("PosteDer", (x_poste, 1.65, z_arco), poste, "Borde"),
        caja("Travesano", (0, 3.5, z_arco), (ANCHO + 2 * GROSOR_BORDE, 0.3, GROSOR_BORDE), "Borde"),
        caja("Mastil", (x_poste, 4.6, z_arco), (0.12, 1.9, 0.12), "Meta", solida=False),
        caja("Bandera", (x_poste + 0.6, 5.2, z_arco), (1.1, 0.65, 0.05), "MetaNegro", solida=False),
        meta,
    ] + cuadros
    # The line stops a little past the goal, before the end wall.
    return modulo("Modulo14", piezas, (0, 0, largo), linea=ruta([(0, 0, 9.5, 0)]))


def todo():
    premio_monedas = [(-1.3, 2), (1.3, 3.5), (-1.3, 5), (1.3, 6.5), (0, 8)]
    premio_regalos = [(-1.2, 2.5), (1.2, 5), (0, 7.5)]
    plantillas = [
        plantilla_moneda(),
        plantilla_regalo(),
        recta(),
        curva("Modulo1", 1),
        curva("Modulo2", -1),
        pendiente("Modulo3", 12),
        pendiente("Modulo4", -10),
        recta_estrecha(),
        zigzag(),
        baches(),
        parpadeo(),
        recta_abierta(),
        ese(),
        agujeros(),
        premio("PremioMoneda", "Moneda", premio_monedas),
        premio("PremioCaja", "Regalo", premio_regalos),
        # Slot 12 of the module table: the match flow puts one of the two prizes there; the
        # editor's table shows the coin prize.
        {"name": "Modulo12", "template": "PremioMoneda"},
        salida(),
        final(),
    ]
    return plantillas


def escribir(v, sangria=""):
    """JSON with one field per line and short lists of numbers or names kept on one line."""
    dentro = sangria + "  "
    if isinstance(v, dict):
        if not v:
            return "{}"
        partes = ["%s%s: %s" % (dentro, json.dumps(k), escribir(x, dentro)) for k, x in v.items()]
        return "{\n" + ",\n".join(partes) + "\n" + sangria + "}"
    if isinstance(v, list):
        if all(not isinstance(x, (dict, list)) for x in v):
            return "[" + ", ".join(json.dumps(x, ensure_ascii=False) for x in v) + "]"
        return "[\n" + ",\n".join(dentro + escribir(x, dentro) for x in v) + "\n" + sangria + "]"
    return json.dumps(v, ensure_ascii=False)


def main():
    cabecera = ("// Track pieces, pickups and prizes. Generated by scripts/content/modulos.py:\n"
                "// change the script and run it again rather than editing this file.\n")
    plantillas = todo()
    rutas = [{"extend": t["name"], "components": [t.pop(RUTA)]} for t in plantillas if RUTA in t]
    SALIDA.write_text(cabecera + escribir({"templates": plantillas}) + "\n", encoding="utf-8")
    print("wrote", SALIDA)
    cabecera = ("// The racing line of every track piece, for the autopilot (the campaign check and the\n"
                "// attract mode). Generated by scripts/content/modulos.py with the pieces themselves.\n")
    SALIDA_RUTAS.write_text(cabecera + escribir({"objects": rutas}) + "\n", encoding="utf-8")
    print("wrote", SALIDA_RUTAS)


if __name__ == "__main__":
    main()
