#!/usr/bin/env python3
"""Builds the level editor's content: the picture of every module button, drawn from above from
the real piece templates in assets/templates/modulos.json (assets/editor/moduloN.png), and the
editor's scene part assets/scenes/parts/85_editor.json (its menus, the building screen with the
13 module buttons, both palettes and the camera panel, the finished-track panel, texts in
Spanish and English).

Only the standard library. Run it again after changing a piece or the editor's layout:

    python3 scripts/content/editor.py
"""

import json
import math
import pathlib
import re
import sys

AQUI = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(AQUI))
from modulos import escribir  # noqa: E402  (the same JSON layout as the pieces)
from nubes import escribir_png  # noqa: E402

RAIZ = AQUI.parents[1]
PLANTILLAS = RAIZ / "assets" / "templates" / "modulos.json"
MATERIALES = RAIZ / "assets" / "templates" / "materiales_pista.json"
CARPETA_ICONOS = RAIZ / "assets" / "editor"
PARTE = RAIZ / "assets" / "scenes" / "parts" / "85_editor.json"

MODULOS = 13          # ordinary pieces 0..12, one button each
COLORES = 13          # palette entries 0..12 (the match flow's colour table, in its order)
LADO = 128            # icon side in pixels
MUESTREO = 3          # samples per pixel side (smooth edges)
FONDO = (190, 222, 250, 245)  # the sky below the piece
# The icons show the editor's starting colours: a light track with blue borders.
COLOR_ICONO = {"Pista": "#e8edf4", "Pista2": "#d9e2ee", "Borde": "#3a86ff"}


# --- Reading the templates -------------------------------------------------------------------------

def leer_json(ruta):
    """The scene files allow // comments."""
    texto = "\n".join(re.sub(r"^\s*//.*$", "", linea) for linea in ruta.read_text(encoding="utf-8").splitlines())
    return json.loads(texto)


def color_hex(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4)) + ((int(h[6:8], 16),) if len(h) == 8 else (255,))


def quat_euler(grados):
    """Euler angles applied Z first, then X, then Y (as the engine does)."""
    def eje(angulo, x, y, z):
        m = math.radians(angulo) / 2
        return (math.cos(m), x * math.sin(m), y * math.sin(m), z * math.sin(m))
    x, y, z = grados
    return mult(eje(y, 0, 1, 0), mult(eje(x, 1, 0, 0), eje(z, 0, 0, 1)))


def mult(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def girar(q, v):
    w, x, y, z = q
    p = mult(mult(q, (0, v[0], v[1], v[2])), (w, -x, -y, -z))
    return p[1:]


class Pose:
    """A world transform: scale, then turn, then move (as parent chains compose)."""

    def __init__(self, pos=(0, 0, 0), rot=(1, 0, 0, 0), esc=(1, 1, 1)):
        self.pos, self.rot, self.esc = pos, rot, esc

    def hijo(self, nodo):
        lp = nodo.get("position", (0, 0, 0))
        lr = quat_euler(nodo.get("rotation", (0, 0, 0)))
        le = nodo.get("scale", (1, 1, 1))
        p = girar(self.rot, tuple(lp[i] * self.esc[i] for i in range(3)))
        return Pose(tuple(self.pos[i] + p[i] for i in range(3)), mult(self.rot, lr),
                    tuple(self.esc[i] * le[i] for i in range(3)))

    def punto(self, v):
        p = girar(self.rot, tuple(v[i] * self.esc[i] for i in range(3)))
        return tuple(self.pos[i] + p[i] for i in range(3))


def formas(nodo, pose, plantillas, salida):
    """Every drawn shape of a template tree: (kind, material, world points)."""
    if "template" in nodo:
        base = dict(plantillas[nodo["template"]])
        base.update({k: v for k, v in nodo.items() if k in ("position", "rotation", "scale")})
        nodo = base
    aqui = pose.hijo(nodo)
    for c in nodo.get("components", []):
        if c.get("type") != "MeshRenderer":
            continue
        material = (c.get("materials") or ["Pista"])[0]
        malla = c.get("mesh", "box")
        if malla == "box":
            esquinas = [aqui.punto((x, y, z)) for x in (-.5, .5) for y in (-.5, .5) for z in (-.5, .5)]
            salida.append(("caja", material, esquinas))
        elif malla == "cylinder":
            salida.append(("disco", material, [aqui.punto((0, 0, 0)), aqui.punto((.5, 0, 0)), aqui.punto((0, 0, .5))]))
    for h in nodo.get("children", []):
        formas(h, aqui, plantillas, salida)


# --- Drawing -------------------------------------------------------------------------------------

def envolvente(puntos):
    """Convex hull of 2D points, counter-clockwise."""
    p = sorted(set(puntos))
    if len(p) < 3:
        return p

    def cruz(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    abajo, arriba = [], []
    for q in p:
        while len(abajo) >= 2 and cruz(abajo[-2], abajo[-1], q) <= 0:
            abajo.pop()
        abajo.append(q)
    for q in reversed(p):
        while len(arriba) >= 2 and cruz(arriba[-2], arriba[-1], q) <= 0:
            arriba.pop()
        arriba.append(q)
    return abajo[:-1] + arriba[:-1]


class Lienzo:
    def __init__(self, lado):
        self.lado = lado
        self.px = [None] * (lado * lado)

    def poligono(self, puntos, color):
        if len(puntos) < 3:
            return
        y0 = max(0, int(math.floor(min(p[1] for p in puntos))))
        y1 = min(self.lado - 1, int(math.ceil(max(p[1] for p in puntos))))
        n = len(puntos)
        for y in range(y0, y1 + 1):
            yc = y + 0.5
            cortes = []
            for i in range(n):
                a, b = puntos[i], puntos[(i + 1) % n]
                if (a[1] <= yc < b[1]) or (b[1] <= yc < a[1]):
                    cortes.append(a[0] + (yc - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
            cortes.sort()
            for k in range(0, len(cortes) - 1, 2):
                for x in range(max(0, int(math.ceil(cortes[k] - 0.5))), min(self.lado, int(math.floor(cortes[k + 1] - 0.5)) + 1)):
                    self.px[y * self.lado + x] = color

    def circulo(self, centro, radio, color):
        pasos = 20
        self.poligono([(centro[0] + radio * math.cos(2 * math.pi * i / pasos),
                        centro[1] + radio * math.sin(2 * math.pi * i / pasos)) for i in range(pasos)], color)


def sombrear(color, altura):
    """Higher parts a little lighter, so walls stand out from the floor below them."""
    k = max(-0.15, min(0.25, altura * 0.12))
    return tuple(int(max(0, min(255, c + (255 - c) * k if k > 0 else c * (1 + k)))) for c in color[:3]) + (255,)


def icono(nombre, plantillas, colores):
    todas = []
    formas(plantillas[nombre], Pose(), plantillas, todas)
    # Seen from above with the piece running up the picture: +X right, +Z up.
    xs = [p[0] for _, _, ps in todas for p in ps]
    zs = [p[2] for _, _, ps in todas for p in ps]
    ancho, largo = max(xs) - min(xs), max(zs) - min(zs)
    margen = 0.12 * LADO
    escala = (LADO - 2 * margen) / max(ancho, largo, 1e-6)
    cx, cz = (max(xs) + min(xs)) / 2, (max(zs) + min(zs)) / 2
    grande = LADO * MUESTREO

    def a_pixel(p):
        return ((LADO / 2 + (p[0] - cx) * escala) * MUESTREO, (LADO / 2 - (p[2] - cz) * escala) * MUESTREO)

    lienzo = Lienzo(grande)
    for tipo, material, ps in sorted(todas, key=lambda f: max(p[1] for p in f[2])):
        base = colores.get(material, (200, 200, 200, 255))
        color = sombrear(base, max(p[1] for p in ps))
        if tipo == "caja":
            lienzo.poligono(envolvente([a_pixel(p) for p in ps]), color)
        else:
            c = a_pixel(ps[0])
            radio = max(math.dist(c, a_pixel(ps[1])), math.dist(c, a_pixel(ps[2])), 2.5 * MUESTREO)
            lienzo.circulo(c, radio, color)
    return reducir(lienzo)


def en_tarjeta(x, y):
    """Inside the icon's rounded card."""
    r = LADO * 0.16
    dx = max(r - x, 0, x - (LADO - r))
    dy = max(r - y, 0, y - (LADO - r))
    return dx * dx + dy * dy <= r * r


def reducir(lienzo):
    """Averages the samples of every pixel over the card."""
    datos = bytearray()
    m = MUESTREO
    for y in range(LADO):
        for x in range(LADO):
            if not en_tarjeta(x + 0.5, y + 0.5):
                datos += bytes((0, 0, 0, 0))
                continue
            suma = [0, 0, 0]
            for sy in range(m):
                fila = (y * m + sy) * lienzo.lado
                for sx in range(m):
                    c = lienzo.px[fila + x * m + sx] or FONDO
                    for i in range(3):
                        suma[i] += c[i]
            datos += bytes(int(s / (m * m)) for s in suma) + bytes((FONDO[3],))
    return bytes(datos)


def colores_iconos():
    materiales = leer_json(MATERIALES)["materials"]
    colores = {n: color_hex(m["color"]) for n, m in materiales.items()}
    colores.update({n: color_hex(c) for n, c in COLOR_ICONO.items()})
    return colores


def escribir_iconos():
    plantillas = {t["name"]: t for t in leer_json(PLANTILLAS)["templates"]}
    colores = colores_iconos()
    CARPETA_ICONOS.mkdir(parents=True, exist_ok=True)
    for n in range(MODULOS):
        ruta = CARPETA_ICONOS / ("modulo%d.png" % n)
        escribir_png(str(ruta), LADO, LADO, icono("Modulo%d" % n, plantillas, colores))
        print("wrote", ruta)


# --- The scene part --------------------------------------------------------------------------------

BLANCO, OSCURO, GRIS = "#ffffff", "#1d2433", "#5c6b80"
AZUL, VERDE, NARANJA, ROJO = "#3a86ff", "#2fbf65", "#ff9f1c", "#ef476f"


def rect(offset, size, anchor=(0.5, 0.5), pivot=None):
    pivot = pivot or anchor
    return {"type": "RectLayout", "anchor": [anchor[0], anchor[1], 0], "pivot": [pivot[0], pivot[1], 0],
            "offset": [offset[0], offset[1], 0], "size": [size[0], size[1], 0]}


def telefono(o, offset, size, anchor=(0.5, 0.5), pivot=None):
    """Where `o` sits on a phone's screen instead (engine/core/screen.h): its PhoneLayout, beside
    its RectLayout. A thumb needs 96 reference pixels there, with some 10 between neighbours."""
    capa = rect(offset, size, anchor, pivot)
    capa["type"] = "PhoneLayout"
    o["components"].insert(1, capa)
    return o


def textos(clave, numero=0):
    """The label's text comes from the game's text table (assets/scenes/parts/01_textos.json),
    row `clave`; a numbered label adds its number."""
    t = {"type": "TextoIdioma", "clave": clave}
    if numero:
        t["numero"] = numero
    return t


def objeto(nombre, componentes, hijos=(), escala=None, activo=True):
    o = {"name": nombre}
    if escala is not None:
        o["scale"] = [escala, escala, escala]
    if not activo:
        o["active"] = False
    o["components"] = list(componentes)
    if hijos:
        o["children"] = list(hijos)
    return o


def panel(nombre, hijos, activo_a_la_vista=False):
    """A full-screen container, hidden (scaled to nothing) until the editor shows it."""
    return objeto(nombre, [rect((0, 0), (1280, 720))], hijos, escala=None if activo_a_la_vista else 0)


def tarjeta(nombre, offset, size, hijos, color="#ffffffee"):
    return objeto(nombre, [rect(offset, size), {"type": "Image", "color": color, "rounding": 28}], hijos)


def boton(nombre, offset, size, color, texto, tam=34, anchor=(0.5, 0.5), al_pulsar=None, numero=0):
    """A button whose caption is the text table's row named like the button."""
    b = {"type": "Button", "color": color}
    if al_pulsar:
        b["onClick"] = [al_pulsar]
    return objeto(nombre, [rect(offset, size, anchor), b,
                           {"type": "Label", "text": texto, "fontSize": tam, "color": BLANCO}, textos(nombre, numero)])


def etiqueta(nombre, offset, size, texto, tam=30, color=OSCURO, align="center", anchor=(0.5, 0.5), fija=True):
    """A label; a fixed one takes its text from the text table's row named like it, the others
    (counts, verdicts) are written by the game."""
    comps = [rect(offset, size, anchor), {"type": "Label", "text": texto, "fontSize": tam, "color": color, "align": align}]
    if fija:
        comps.append(textos(nombre))
    return objeto(nombre, comps)


def ranura(nombre, n, offset, size, color, tam):
    """A save-slot button: its caption (the text table's row named like the button, with the
    slot's number) above a small line the editor writes: empty, or how many pieces it holds."""
    alto = size[1]
    titulo = objeto("Texto" + nombre, [rect((0, round(alto * 0.17)), (size[0], round(alto * 0.5))),
                                        {"type": "Label", "text": "Ranura %d" % n, "fontSize": tam, "color": BLANCO},
                                        textos(nombre, n)])
    estado = objeto("Estado" + nombre, [rect((0, -round(alto * 0.27)), (size[0] - 8, round(alto * 0.36))),
                                         {"type": "Label", "text": "", "fontSize": int(tam * 0.7), "color": BLANCO}])
    return objeto(nombre, [rect(offset, size), {"type": "Button", "color": color}], [titulo, estado])


def menu_creador():
    tarjeta_menu = tarjeta("TarjetaCreador", (0, 150), (640, 300), [
        etiqueta("TituloCreador", (0, 90), (600, 70), "Editor de pistas", tam=52),
        boton("Crear", (-150, -40), (270, 96), VERDE, "Crear pista", tam=36),
        boton("AbrirMapaCreador", (150, -40), (270, 96), NARANJA, "Jugar código", tam=36),
    ])
    ranuras = [ranura("recuperarCode%d" % n, n, (-360 + 180 * (n - 1), -80), (160, 80), AZUL, 26)
               for n in range(1, 6)]
    codigo = tarjeta("TarjetaCodigo", (0, -175), (1000, 290), [
        objeto("CodeCreador", [rect((-100, 70), (720, 80)),
                               {"type": "TextInput", "text": "", "placeholder": "11-4;13.0.5.5.14."}]),
        boton("jugarMapa", (400, 70), (160, 80), VERDE, "Jugar", tam=36),
        etiqueta("TextoRanuras", (0, -10), (900, 44), "Pistas guardadas:", tam=28, color=GRIS),
    ] + ranuras)
    volver = boton("SalirMCreador", (28, -28), (210, 76), AZUL, "< Menú", tam=32, anchor=(0, 1))
    return panel("MenuCreador", [volver, tarjeta_menu, panel("MenuAbrirCode", [codigo])])


def paleta():
    # On a phone the palette runs across the screen above the module buttons.
    def fila(prefijo, y, y_telefono):
        return [telefono(objeto("%s%d" % (prefijo, i + 1), [rect((-226 + 44 * i, y), (38, 38)),
                                                            {"type": "Button", "color": BLANCO}]),
                         (-572 + 106 * i, y_telefono), (96, 96)) for i in range(COLORES)]
    hijos = [telefono(etiqueta("TextoColorPista", (-320, 32), (120, 40), "Pista", tam=26, align="right"), (-700, 53), (120, 40)),
             telefono(etiqueta("TextoColorBorde", (-320, -32), (120, 40), "Borde", tam=26, align="right"), (-700, -53), (120, 40))]
    tarjeta_paleta = telefono(tarjeta("TarjetaPaleta", (20, -175), (740, 140), hijos + fila("ColorP", 32, 53) + fila("ColorB", -32, -53)),
                              (0, -132), (1540, 220))
    return panel("paletaColores", [tarjeta_paleta])


def menu_camara():
    # On a phone the camera card sits at the top, between the corner buttons: one row of arrows,
    # the height slider below it.
    arriba = (0.5, 1)
    hijos = [
        telefono(etiqueta("TextoCamara", (0, 100), (220, 40), "Cámara", tam=28), (0, -4), (220, 36), arriba),
        telefono(boton("BDisminuirX", (-55, 45), (100, 60), AZUL, "X −", tam=28), (-180, -40), (100, 96), arriba),
        telefono(boton("BAumentarX", (55, 45), (100, 60), AZUL, "X +", tam=28), (-60, -40), (100, 96), arriba),
        telefono(boton("BDisminuirZ", (-55, -25), (100, 60), AZUL, "Z −", tam=28), (60, -40), (100, 96), arriba),
        telefono(boton("BAumentarZ", (55, -25), (100, 60), AZUL, "Z +", tam=28), (180, -40), (100, 96), arriba),
        telefono(etiqueta("TextoAltura", (0, -75), (220, 36), "Altura", tam=24, color=GRIS), (20, -176), (120, 36), (0, 1)),
        telefono(objeto("DistanciaPunto", [rect((0, -110), (210, 36)),
                                           {"type": "Slider", "minValue": 20, "maxValue": 120, "value": 60}]),
                 (-20, -146), (300, 96), (1, 1)),
    ]
    # Below the two toggles, beside the palette: it covers neither.
    return panel("MenuCamara", [telefono(tarjeta("TarjetaCamara", (-505, -55), (250, 270), hijos), (0, -104), (480, 252), arriba)])


def creador():
    botones = [telefono(objeto("BotonM%d" % (n + 1), [rect((-564 + 94 * n, -300), (88, 88)),
                                                       {"type": "Button", "color": BLANCO},
                                                       {"type": "Image", "sprite": "editor/modulo%d.png" % n, "rounding": 14}]),
                        (-636 + 106 * n, -300), (96, 96))
               for n in range(MODULOS)]
    piezas = tarjeta("PildoraPiezas", (0, -28), (260, 70), [
        etiqueta("TextoPiezas", (-40, 0), (160, 60), "Piezas:", tam=30, color=GRIS),
        etiqueta("TNModulos", (70, 0), (80, 60), "0", tam=40, fija=False),
    ], color="#ffffffdd")
    piezas["components"][0] = rect((0, -28), (260, 70), anchor=(0.5, 1))
    telefono(piezas, (0, -20), (260, 70), (0.5, 1))
    # On a phone the toggles' boxes grow to a thumb: wider, so that their words clear them.
    izquierda, derecha = (0, 1), (1, 1)
    hijos = [
        telefono(boton("SalirCreador", (28, -28), (210, 76), AZUL, "< Salir", tam=32, anchor=izquierda), (28, -20), (210, 96), izquierda),
        piezas,
        telefono(boton("Siguiente", (-28, -28), (230, 84), VERDE, "Terminar", tam=36, anchor=derecha,
                       al_pulsar="CreadorMapas.Siguiente"), (-28, -20), (230, 96), derecha),
        telefono(boton("Borrar", (-28, -124), (230, 76), ROJO, "Quitar pieza", tam=30, anchor=derecha,
                       al_pulsar="CreadorMapas.Borrar"), (-28, -128), (230, 96), derecha),
        telefono(objeto("activarColores", [rect((28, -130), (230, 64), anchor=izquierda), {"type": "Toggle", "isOn": False},
                                           {"type": "Label", "text": "   Colores", "fontSize": 30, "color": OSCURO},
                                           textos("activarColores")]), (28, -128), (300, 96), izquierda),
        telefono(objeto("AcConfiCamara", [rect((28, -204), (230, 64), anchor=izquierda), {"type": "Toggle", "isOn": False},
                                          {"type": "Label", "text": "   Cámara", "fontSize": 30, "color": OSCURO},
                                          textos("AcConfiCamara")]), (28, -236), (300, 96), izquierda),
        paleta(),
        menu_camara(),
    ] + botones
    return panel("Creador", hijos)


def menu_compartir():
    # The card keeps clear of the screen's bottom margin, where the "copied" notice shows.
    ranuras = [ranura("RanuraG%d" % n, n, (-320 + 160 * (n - 1), -105), (140, 76), NARANJA, 24)
               for n in range(1, 6)]
    hijos = [
        etiqueta("TituloCompartir", (0, 225), (820, 70), "¡Pista terminada!", tam=50),
        objeto("TextoPCodigo", [rect((0, 150), (780, 70)), {"type": "TextInput", "text": ""}]),
        etiqueta("TextoTerminable", (0, 85), (840, 50), "", tam=28, color=GRIS, fija=False),
        objeto("CompartirCode", [rect((-170, 10), (300, 84)), {"type": "Button", "color": AZUL},
                                 {"type": "Label", "text": "Compartir", "fontSize": 36, "color": BLANCO},
                                 textos("CompartirCode"), {"type": "CompartirTexto"}]),
        boton("Guardar", (170, 10), (300, 84), NARANJA, "Guardar", tam=36),
        panel("BotonesGuardar", ranuras),
        objeto("GuardadoText", [rect((0, -171), (600, 30)),
                                {"type": "Label", "text": "¡Guardada!", "fontSize": 24, "color": VERDE},
                                textos("GuardadoText")], activo=False),
        boton("SeguirEditando", (-295, -236), (270, 64), AZUL, "Seguir editando", tam=28),
        boton("JugarTerminada", (0, -236), (270, 64), VERDE, "Jugar", tam=30),
        boton("Salir", (295, -236), (270, 64), AZUL, "Menú principal", tam=28),
    ]
    return panel("MenuCompartir", [tarjeta("TarjetaCompartir", (0, 20), (920, 560), hijos, color="#ffffff")])


def editor():
    n = range(1, 14)
    campos = {
        "type": "CreadorMapas",
        "Inicio": "Modulo13", "Final": "Modulo14",
        "Modulos": ["Modulo%d" % i for i in range(MODULOS)],
        "MPista": "Pista", "MPista2": "Pista2", "MBorde": "Borde",
        "textoCompartirCode": "CreadorMapas.textoCompartirCode",
        "MenuInicial": "MenuInicio", "Nombre3D": "Nombre3D", "MenuCreador": "MenuCreador",
        "MenuAbrirCode": "MenuAbrirCode", "Creador": "Creador", "paletaColores": "paletaColores",
        "MenuCamara": "MenuCamara", "MenuCompartir": "MenuCompartir", "BotonesGuardar": "BotonesGuardar",
        "GuardadoText": "GuardadoText", "CodeCreador": "CodeCreador", "TextoPCodigo": "TextoPCodigo",
        "TNModulos": "TNModulos", "DistanciaPunto": "DistanciaPunto", "activarColores": "activarColores",
        "AcConfiCamara": "AcConfiCamara", "CompartirCode": "CompartirCode", "Camara": "CamaraMovimiento",
        "Mpartidas": "ContainerMenuPartidas",
        "AbrirMenu": "AbrirMenuCreador", "SalirMCreador": "SalirMCreador", "Crear": "Crear",
        "AbrirMapa": "AbrirMapaCreador", "jugarMapa": "jugarMapa", "BAumentarZ": "BAumentarZ",
        "BDisminuirZ": "BDisminuirZ", "BAumentarX": "BAumentarX", "BDisminuirX": "BDisminuirX",
        "Guardar": "Guardar", "SalirCreador": "SalirCreador", "Salir": "Salir",
        "JugarTerminada": "JugarTerminada", "SeguirEditando": "SeguirEditando",
        "EstadoRanuraG": ["EstadoRanuraG%d" % i for i in range(1, 6)],
        "EstadoRecuperar": ["EstadorecuperarCode%d" % i for i in range(1, 6)],
        "LRanuraVacia": "CreadorMapas.LRanuraVacia",
        "LRanuraPiezas": "CreadorMapas.LRanuraPiezas",
        "AvisoCompartir": "TextoTerminable",
        "LAvisoCompartir": "CreadorMapas.LAvisoCompartir",
        "BotonM": ["BotonM%d" % i for i in n],
        "ColorPBotones": ["ColorP%d" % i for i in n],
        "ColorBBotones": ["ColorB%d" % i for i in n],
        "RanuraG": ["RanuraG%d" % i for i in range(1, 6)],
        "recuperarCode": ["recuperarCode%d" % i for i in range(1, 6)],
        "TextoTerminable": "TextoTerminable",
        "LProbando": "CreadorMapas.LProbando",
        "LTerminable": "CreadorMapas.LTerminable",
        "LCaida": "CreadorMapas.LCaida",
        "LAtascada": "CreadorMapas.LAtascada",
        "LSinPrueba": "CreadorMapas.LSinPrueba",
        "LCaidaSalida": "CreadorMapas.LCaidaSalida",
        "LAtascadaSalida": "CreadorMapas.LAtascadaSalida",
    }
    return objeto("CreadorMapas", [campos], [menu_creador(), creador(), menu_compartir()])


def boton_menu_principal():
    """The main menu's way into the editor, and a small model of today's daily track with its
    caption, hung under the main menu from here."""
    diaria = objeto("IconoDiaria", [rect((-450, 20), (300, 110)),
                                    {"type": "MiniaturaPista", "MPartidas": "ContainerMenuPartidas",
                                     "Camara": "CamaraMovimiento", "Rotulo": "RotuloDiaria", "Diaria": True}])
    rotulo = etiqueta("RotuloDiaria", (-450, -50), (300, 36), "Pista de hoy", tam=26, color=BLANCO)
    rotulo["active"] = False
    return {"extend": "MenuInicio", "children": [
        boton("AbrirMenuCreador", (370, -140), (260, 96), "#8338ec", "Editor", tam=38), diaria, rotulo]}


def escribir_parte():
    cabecera = ("// The level editor: the editor menu with the code entry and the saved slots, the building\n"
                "// screen (13 module buttons with pictures of their pieces, both palettes, the camera panel)\n"
                "// and the finished-track panel. Laid out on a 1280x720 landscape screen and, in PhoneLayouts,\n"
                "// on a phone's. Generated by scripts/content/editor.py: change the script and run it again\n"
                "// rather than editing this file.\n")
    PARTE.write_text(cabecera + escribir({"objects": [boton_menu_principal(), editor()]}) + "\n", encoding="utf-8")
    print("wrote", PARTE)


if __name__ == "__main__":
    escribir_iconos()
    escribir_parte()
