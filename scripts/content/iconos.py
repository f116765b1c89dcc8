#!/usr/bin/env python3
"""Draws the web page's app icons (apps/tiltway-web/page/icon-192.png and icon-512.png): the
game's day sky, the first campaign track's slab in its track and border colours, tilted as a
player tilts it, and the first ball with its own texture. The colours and the texture are read
from the game's assets, so the icon follows the game's look when that changes.

Only the standard library. The picture is a full square: the sky reaches every corner.

    python3 scripts/content/iconos.py [output folder]
"""
import json
import math
import os
import pathlib
import re
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nubes import escribir_png  # noqa: E402

RAIZ = pathlib.Path(__file__).resolve().parent.parent.parent
ASSETS = RAIZ / "assets"
TAMANOS = (192, 512)
MUESTRAS = 3  # per side of a pixel: smooth edges


def color(hexa):
    return tuple(int(hexa[i:i + 2], 16) / 255 for i in (1, 3, 5))


def leer_png(ruta):
    """An 8-bit RGB or RGBA PNG, not interlaced: (width, height, rows of (r, g, b) in 0..1)."""
    datos = open(ruta, "rb").read()
    pos, idat, ancho, alto, canales = 8, b"", 0, 0, 0
    while pos < len(datos):
        largo = struct.unpack(">I", datos[pos:pos + 4])[0]
        tipo, cuerpo = datos[pos + 4:pos + 8], datos[pos + 8:pos + 8 + largo]
        if tipo == b"IHDR":
            ancho, alto, bits, tipo_color = struct.unpack(">IIBB", cuerpo[:10])
            canales = {2: 3, 6: 4}[tipo_color]
            assert bits == 8 and cuerpo[12] == 0, "only 8-bit, non-interlaced pictures"
        elif tipo == b"IDAT":
            idat += cuerpo
        pos += 12 + largo
    crudo = zlib.decompress(idat)
    paso = ancho * canales
    filas, anterior = [], bytearray(paso)
    for y in range(alto):
        filtro, linea = crudo[y * (paso + 1)], bytearray(crudo[y * (paso + 1) + 1:(y + 1) * (paso + 1)])
        for i in range(paso):
            a = linea[i - canales] if i >= canales else 0
            b = anterior[i]
            c = anterior[i - canales] if i >= canales else 0
            if filtro == 1:
                linea[i] = (linea[i] + a) & 255
            elif filtro == 2:
                linea[i] = (linea[i] + b) & 255
            elif filtro == 3:
                linea[i] = (linea[i] + ((a + b) >> 1)) & 255
            elif filtro == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                linea[i] = (linea[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        filas.append([tuple(linea[x * canales + k] / 255 for k in range(3)) for x in range(ancho)])
        anterior = linea
    return ancho, alto, filas


def leer_json(ruta):
    """A scene file: JSON with // comments, also after a value on its line."""
    texto = re.sub(r'("(?:\\.|[^"\\])*")|//[^\n]*', lambda m: m.group(1) or "", ruta.read_text(encoding="utf-8"))
    return json.loads(texto)


def colores_del_juego():
    look = leer_json(ASSETS / "render" / "look.json")
    cielo = look["skies"]["day"]
    campania = leer_json(ASSETS / "scenes" / "parts" / "15_campania.json")["objects"][0]["components"][0]
    primera = re.match(r"(\d+)-(\d+);", campania["CodigosPartidas"][0])
    pista, borde = (campania["Colores"][int(primera.group(i))] for i in (1, 2))
    materiales = leer_json(ASSETS / "templates" / "materiales_pista.json")
    textura = materiales["materials"]["Bola"]["texture"]
    return {"cielo_arriba": color(cielo["top"]), "cielo_horizonte": color(cielo["horizon"]),
            "pista": color(pista), "borde": color(borde), "bola": leer_png(ASSETS / textura)}


def mezcla(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def dentro(poligono, x, y):
    """Whether (x, y) lies inside a convex polygon given counter-clockwise or clockwise."""
    signo = 0
    for (x0, y0), (x1, y1) in zip(poligono, poligono[1:] + poligono[:1]):
        c = (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)
        if c != 0:
            if signo == 0:
                signo = 1 if c > 0 else -1
            elif (c > 0) != (signo > 0):
                return False
    return True


def girar(puntos, grados, centro):
    r = math.radians(grados)
    cx, cy = centro
    return [(cx + (x - cx) * math.cos(r) - (y - cy) * math.sin(r), cy + (x - cx) * math.sin(r) + (y - cy) * math.cos(r))
            for x, y in puntos]


def muestra(c, x, y):
    """The colour at (x, y) of the unit square, y down."""
    sky = mezcla(c["cielo_arriba"], c["cielo_horizonte"], min(1.0, y / 0.9))
    # The track, a slab seen from above and a little behind, tilted 12 degrees: its border, then
    # its top, a darker front edge beneath.
    inclinacion, centro = -12, (0.5, 0.66)
    borde = girar([(0.12, 0.58), (0.88, 0.58), (0.88, 0.74), (0.12, 0.74)], inclinacion, centro)
    canto = girar([(0.12, 0.74), (0.88, 0.74), (0.88, 0.80), (0.12, 0.80)], inclinacion, centro)
    pista = girar([(0.16, 0.61), (0.84, 0.61), (0.84, 0.71), (0.16, 0.71)], inclinacion, centro)
    if dentro(pista, x, y):
        return c["pista"]
    if dentro(borde, x, y):
        return c["borde"]
    if dentro(canto, x, y):
        return mezcla(c["borde"], (0, 0, 0), 0.35)
    # The ball resting on the track, lit from the upper left, its texture wrapped on it.
    bx, by, radio = 0.44, 0.43, 0.17
    dx, dy = (x - bx) / radio, (y - by) / radio
    d2 = dx * dx + dy * dy
    if d2 < 1:
        dz = math.sqrt(1 - d2)
        ancho, alto, filas = c["bola"]
        u = 0.5 + math.atan2(dx, dz) / (2 * math.pi)
        v = 0.5 + math.asin(max(-1.0, min(1.0, dy))) / math.pi
        tex = filas[min(alto - 1, int(v * alto))][min(ancho - 1, int(u * ancho))]
        luz = max(0.0, (-0.45 * dx - 0.55 * dy + 0.7 * dz)) * 0.75 + 0.35
        brillo = max(0.0, -0.45 * dx - 0.55 * dy + 0.7 * dz) ** 24 * 0.6
        return tuple(min(1.0, t * luz + brillo) for t in tex)
    # Its shadow on the sky under the ball is the track's business: nothing else to draw.
    return sky


def dibujar(c, lado):
    pixeles = bytearray()
    for py in range(lado):
        for px in range(lado):
            suma = [0.0, 0.0, 0.0]
            for sy in range(MUESTRAS):
                for sx in range(MUESTRAS):
                    r, g, b = muestra(c, (px + (sx + 0.5) / MUESTRAS) / lado, (py + (sy + 0.5) / MUESTRAS) / lado)
                    suma[0] += r
                    suma[1] += g
                    suma[2] += b
            n = MUESTRAS * MUESTRAS
            pixeles += bytes(round(255 * s / n) for s in suma) + b"\xff"
    return bytes(pixeles)


def main():
    salida = sys.argv[1] if len(sys.argv) > 1 else RAIZ / "apps" / "tiltway-web" / "page"
    c = colores_del_juego()
    for lado in TAMANOS:
        ruta = os.path.join(salida, "icon-%d.png" % lado)
        escribir_png(ruta, lado, lado, dibujar(c, lado))
        print(ruta)


if __name__ == "__main__":
    main()
