#!/usr/bin/env python3
"""Builds assets/scenes/parts/90_rankings.json: the rankings menu (the name entry and the list of
the ten block boards), the main menu's button that opens it, and the ten boards, each with its
own panel of 50 rows (place, name, total time), its refresh and close buttons and its reward
panel. Board k covers campaign tracks 10k+1 to 10k+10 and is the match flow's board k.

Fifty rows a board times ten boards is too much to keep by hand, so the part is generated; the
texts and colours are here. Run it after changing the layout, then move its texts into the text
table (the part then reads back exactly as committed):

    python3 scripts/content/rankings.py && scripts/textos_a_tabla
"""

import json
import pathlib

RAIZ = pathlib.Path(__file__).resolve().parents[2]
SALIDA = RAIZ / "assets" / "scenes" / "parts" / "90_rankings.json"

TABLEROS = 10
FILAS = 50
FILAS_COLUMNA = 25
# On a phone's screen (engine/core/screen.h) the texts are larger: three columns of 17 rows.
FILAS_COLUMNA_TELEFONO = 17
OSCURO = "#1d2433"
GRIS = "#5c677d"
AZUL = "#3a86ff"
VERDE = "#2fbf65"
ROJO = "#ef476f"
NARANJA = "#ff9f1c"


def rect(anchor, pivot, offset, size):
    return {"type": "RectLayout", "anchor": [*anchor, 0], "pivot": [*pivot, 0], "offset": [*offset, 0], "size": [*size, 0]}


def centro(offset, size):
    return rect((0.5, 0.5), (0.5, 0.5), offset, size)


def telefono(o, capa):
    """Where `o` sits on a phone's screen instead: its PhoneLayout, beside its RectLayout."""
    capa = dict(capa)
    capa["type"] = "PhoneLayout"
    o["components"].insert(1, capa)
    return o


def texto(nombre, layout, es, en=None, size=30, color=OSCURO, align="center"):
    comps = [layout, {"type": "Label", "text": es, "fontSize": size, "color": color, "align": align}]
    if en is not None:
        comps.append({"type": "TextoIdioma", "L": [es, en]})
    return {"name": nombre, "components": comps}


def boton(nombre, layout, es, en, color, size=30):
    return {"name": nombre, "components": [layout, {"type": "Button", "color": color},
                                          {"type": "Label", "text": es, "fontSize": size, "color": "#ffffff"},
                                          {"type": "TextoIdioma", "L": [es, en]}]}


def fondo(nombre, hijos, escala0=False, activo=True):
    # The veil is larger than the reference screen so that it covers screens of any shape.
    o = {"name": nombre, "components": [centro((0, 0), (2560, 1440)), {"type": "Image", "color": "#0d1b2acc", "rounding": 0}],
         "children": hijos}
    if escala0:
        o["scale"] = [0, 0, 0]
    if not activo:
        o["active"] = False
    return o


def tarjeta(nombre, size, hijos, color="#fffffff5"):
    return {"name": nombre, "components": [centro((0, 0), size), {"type": "Image", "color": color, "rounding": 28}],
            "children": hijos}


def bloque(k):
    return f"{10 * k + 1} - {10 * k + 10}"


def fila(n):
    """Row n (0-based): place, name and time labels, in two columns of 25 (on a phone three of
    17, at the phone's smallest text)."""
    columna, i = divmod(n, FILAS_COLUMNA)
    x = 30 + columna * 575
    y = -i * 19.5
    columna_t, i_t = divmod(n, FILAS_COLUMNA_TELEFONO)
    izquierda, derecha = (0, 0.5), (1, 0.5)
    return telefono({"name": f"Fila{n + 1}", "components": [rect((0, 1), (0, 1), (x, y), (560, 19))], "children": [
        telefono(texto("PuestoFila", rect(izquierda, izquierda, (0, 0), (50, 19)), str(n + 1), size=15, color=GRIS, align="right"),
                 rect(izquierda, izquierda, (0, 0), (40, 32))),
        telefono(texto("NombreFila", rect(izquierda, izquierda, (64, 0), (330, 19)), "----", size=15, align="left"),
                 rect(izquierda, izquierda, (48, 0), (334, 32))),
        telefono(texto("TiempoFila", rect(derecha, derecha, (0, 0), (150, 19)), "----", size=15, align="right"),
                 rect(derecha, derecha, (0, 0), (116, 32))),
    ]}, rect((0, 1), (0, 1), (20 + columna_t * 505, -i_t * 33), (500, 32)))


def tablero(k):
    nombre = f"Highscores{k + 1}"
    panel = f"{nombre}/MenuRanking/TarjetaRanking"
    filas = f"{panel}/Filas"
    arriba = (0, 1), (1, 1)
    menu = fondo("MenuRanking", [telefono(tarjeta("TarjetaRanking", (1220, 690), [
        telefono(texto("TituloRanking", rect((0, 1), (0, 1), (30, -18), (600, 50)), f"Ranking: pistas {bloque(k)}",
                       f"Ranking: tracks {bloque(k)}", size=36, align="left"), rect((0, 1), (0, 1), (30, -12), (700, 50))),
        telefono(texto("TuTiempo", rect((0, 1), (0, 1), (30, -72), (420, 36)), "Tu tiempo: ----", size=24, color=GRIS, align="left"),
                 rect((0, 1), (0, 1), (30, -66), (520, 36))),
        telefono(texto("TuPosicion", rect((0, 1), (0, 1), (460, -72), (360, 36)), "Tu posición: ", size=24, color=GRIS, align="left"),
                 rect((0, 1), (0, 1), (580, -66), (420, 36))),
        telefono(boton("ActualizarRanking", rect((1, 1), (1, 1), (-210, -22), (190, 60)), "Actualizar", "Refresh", AZUL, 26),
                 rect((1, 1), (1, 1), (-250, -12), (220, 96))),
        telefono(boton("SalirRanking", rect((1, 1), (1, 1), (-20, -22), (170, 60)), "Cerrar", "Close", ROJO, 26),
                 rect((1, 1), (1, 1), (-20, -12), (210, 96))),
        telefono({"name": "Filas", "components": [rect((0, 1), (0, 1), (0, -120), (1220, 500))],
                  "children": [fila(n) for n in range(FILAS)]}, rect((0, 1), (0, 1), (0, -122), (1540, 570))),
        # Empty unless the board could not be read (the board writes it in the player's language):
        # under the rows, on a phone beside the title.
        telefono(texto("EstadoRanking", rect((0.5, 0), (0.5, 0), (0, 18), (1100, 34)), "", size=22, color="#b3261e"),
                 rect((0, 1), (0, 1), (740, -8), (320, 58))),
    ]), centro((0, 0), (1540, 700)))], activo=False)
    recompensa = fondo("menuRecompensa", [tarjeta("TarjetaRecompensa", (760, 340), [
        texto("TituloRecompensa", rect((0.5, 1), (0.5, 1), (0, -26), (700, 56)), "¡Premio del ranking!", "Ranking prize!", size=40),
        texto("PuntosRecibidos", centro((0, 20), (700, 110)), "", size=26),
        boton("recojerPuntos", rect((0.5, 0), (0.5, 0), (0, 30), (260, 72)), "Recoger", "Collect", VERDE, 32),
    ])], activo=False)
    comp = {
        "type": "Highscores",
        "tablero": f"ranking-{k + 1:02d}",
        "fase": 10 * k + 1,
        "Tiempos": [0] * 10,
        "Nombre": [f"{filas}/Fila{n + 1}/NombreFila" for n in range(FILAS)],
        "TiempoText": [f"{filas}/Fila{n + 1}/TiempoFila" for n in range(FILAS)],
        "PuestoText": [f"{filas}/Fila{n + 1}/PuestoFila" for n in range(FILAS)],
        "MenuRanking": f"{nombre}/MenuRanking",
        "MenuRankings": "MenuRankings",
        "menuRecompensa": f"{nombre}/menuRecompensa",
        "AbrirRanking": f"AbrirRanking{k + 1}",
        "ActualizarRanking": f"{panel}/ActualizarRanking",
        "Salir": f"{panel}/SalirRanking",
        "recojerPuntos": f"{nombre}/menuRecompensa/TarjetaRecompensa/recojerPuntos",
        "TuTiempo": f"{panel}/TuTiempo",
        "TuPosicion": f"{panel}/TuPosicion",
        "PuntosRecibidos": f"{nombre}/menuRecompensa/TarjetaRecompensa/PuntosRecibidos",
        "EstadoRanking": f"{panel}/EstadoRanking",
        "ControlRanking": "ControlRanking",
        "mPartidas": "ContainerMenuPartidas",
        "LHasRecibido": "Highscores.LHasRecibido",
        "LporPosicion": "Highscores.LporPosicion",
        "LporEntrar": "Highscores.LporEntrar",
        "LTuPosicion": "Highscores.LTuPosicion",
        "LTuTiempo": "Highscores.LTuTiempo",
        "LSinConexion": "Highscores.LSinConexion",
        "LPremioPendiente": "Highscores.LPremioPendiente",
    }
    return {"name": nombre, "components": [centro((0, 0), (1280, 720)), comp], "children": [menu, recompensa]}


def boton_tablero(k):
    columna, fila_ = k % 5, k // 5
    x = -440 + columna * 220
    y = 80 - fila_ * 150
    return boton(f"AbrirRanking{k + 1}", centro((x, y), (200, 120)), f"Pistas\n{bloque(k)}", f"Tracks\n{bloque(k)}", NARANJA, 28)


def control():
    lista = fondo("MenuRankings", [tarjeta("TarjetaRankings", (1160, 560), [
        texto("TituloRankings", rect((0.5, 1), (0.5, 1), (0, -24), (800, 60)), "Rankings", "Rankings", size=46),
        texto("AyudaRankings", rect((0.5, 1), (0.5, 1), (0, -84), (1000, 40)),
              "Termina un bloque de diez pistas para entrar en su ranking.",
              "Finish a block of ten tracks to enter its ranking.", size=22, color=GRIS),
        *[boton_tablero(k) for k in range(TABLEROS)],
        boton("SalirMenu", rect((0.5, 0), (0.5, 0), (0, 26), (220, 64)), "Cerrar", "Close", ROJO, 28),
    ])], escala0=True)
    nombre = fondo("menuNombre", [telefono(tarjeta("TarjetaNombre", (760, 380), [
        texto("TituloNombre", rect((0.5, 1), (0.5, 1), (0, -28), (700, 56)), "Tu nombre", "Your name", size=42),
        texto("AyudaNombre", rect((0.5, 1), (0.5, 1), (0, -90), (700, 40)),
              "Así te verán los demás en los rankings.", "This is how others see you in the rankings.", size=22, color=GRIS),
        telefono({"name": "NombreText", "components": [centro((0, -10), (460, 64)), {"type": "Image", "color": "#eef2f7", "rounding": 14},
                                                       {"type": "TextInput", "text": "", "characterLimit": 16}]},
                 centro((0, 0), (500, 96))),
        telefono(boton("GuardarDatos", rect((0.5, 0), (0.5, 0), (150, 30), (260, 72)), "Guardar", "Save", VERDE, 32),
                 rect((0.5, 0), (0.5, 0), (150, 24), (260, 96))),
        # A way on without a name (rankings wait for one; the settings also take it).
        telefono(boton("SaltarNombre", rect((0.5, 0), (0.5, 0), (-150, 30), (260, 72)), "Ahora no", "Not now", GRIS, 32),
                 rect((0.5, 0), (0.5, 0), (-150, 24), (260, 96))),
    ]), centro((0, 0), (760, 400)))], escala0=True)
    comp = {
        "type": "ControlRanking",
        "abrirMenuRankings": "BotonRankings",
        "GuardarDatos": "ControlRanking/menuNombre/TarjetaNombre/GuardarDatos",
        "SaltarNombre": "ControlRanking/menuNombre/TarjetaNombre/SaltarNombre",
        "SalirMenu": "ControlRanking/MenuRankings/TarjetaRankings/SalirMenu",
        "menuInicial": "MenuInicio",
        "MenuRankings": "ControlRanking/MenuRankings",
        "menuNombre": "ControlRanking/menuNombre",
        "NombreText": "ControlRanking/menuNombre/TarjetaNombre/NombreText",
        "rankings": [f"Highscores{k + 1}" for k in range(TABLEROS)],
    }
    return {"name": "ControlRanking", "components": [centro((0, 0), (1280, 720)), comp], "children": [lista, nombre]}


def escribir(valor, sangria=""):
    """JSON with one line for every small object or list, so the part reads row by row."""
    corto = json.dumps(valor, ensure_ascii=False, separators=(", ", ": "))
    if len(corto) <= 110 or not isinstance(valor, (dict, list)):
        return corto
    dentro = sangria + " "
    if isinstance(valor, dict):
        partes = [f"{dentro}{json.dumps(k, ensure_ascii=False)}: {escribir(v, dentro)}" for k, v in valor.items()]
        return "{\n" + ",\n".join(partes) + "\n" + sangria + "}"
    partes = [dentro + escribir(v, dentro) for v in valor]
    return "[\n" + ",\n".join(partes) + "\n" + sangria + "]"


def main():
    doc = {"objects": [
        control(),
        *[tablero(k) for k in range(TABLEROS)],
        # The main menu's button, left of the settings button (the shop's sits above it).
        {"extend": "MenuInicio", "children": [
            boton("BotonRankings", centro((-370, -258), (260, 82)), "Rankings", "Rankings", "#06a77d", 34)]},
        # The match flow refreshes board k after the first win of track 10(k+1).
        {"extend": "ContainerMenuPartidas", "components": [
            {"type": "MenuPartidas", "rankings": [f"Highscores{k + 1}" for k in range(TABLEROS)]}]},
    ]}
    cabecera = ("// Generated by scripts/content/rankings.py: the rankings menu, its main-menu button and the ten\n"
                "// block boards with their rows and reward panels. Change the script, not this file.\n")
    SALIDA.write_text(cabecera + escribir(doc) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
