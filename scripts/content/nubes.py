#!/usr/bin/env python3
"""Draws the sky's cloud pictures (assets/sky/nube1.png ...): soft white puffs with alpha, lit a
little from above, each from its own fixed seed so that running it again gives the same files.

Only the standard library: the PNG is written by hand (zlib + struct).

    python3 scripts/content/nubes.py [output folder]
"""
import math
import os
import random
import struct
import sys
import zlib

ANCHO, ALTO = 256, 160


def escribir_png(ruta, ancho, alto, rgba):
    """rgba: bytes, rows top first, 4 bytes per pixel."""
    def bloque(tipo, datos):
        return struct.pack(">I", len(datos)) + tipo + datos + struct.pack(">I", zlib.crc32(tipo + datos) & 0xFFFFFFFF)

    filas = b"".join(b"\x00" + rgba[y * ancho * 4:(y + 1) * ancho * 4] for y in range(alto))
    png = b"\x89PNG\r\n\x1a\n"
    png += bloque(b"IHDR", struct.pack(">IIBBBBB", ancho, alto, 8, 6, 0, 0, 0))
    png += bloque(b"IDAT", zlib.compress(filas, 9))
    png += bloque(b"IEND", b"")
    with open(ruta, "wb") as f:
        f.write(png)


class Ruido:
    """Smooth value noise on a grid, summed over a few octaves: the ragged cloud edge."""

    def __init__(self, azar, lado=64):
        self.lado = lado
        self.valores = [azar.random() for _ in range(lado * lado)]

    def _celda(self, x, y):
        return self.valores[(y % self.lado) * self.lado + (x % self.lado)]

    def _suave(self, x, y):
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = self._celda(x0, y0) * (1 - fx) + self._celda(x0 + 1, y0) * fx
        b = self._celda(x0, y0 + 1) * (1 - fx) + self._celda(x0 + 1, y0 + 1) * fx
        return a * (1 - fy) + b * fy

    def fractal(self, x, y, octavas=4):
        total, amplitud, escala, suma = 0.0, 1.0, 1.0, 0.0
        for _ in range(octavas):
            total += self._suave(x * escala, y * escala) * amplitud
            suma += amplitud
            amplitud *= 0.5
            escala *= 2.0
        return total / suma


def nube(semilla, bultos):
    azar = random.Random(semilla)
    ruido = Ruido(azar)
    # Puffs along a flat base: big ones in the middle, smaller towards the ends.
    puffs = []
    for i in range(bultos):
        t = (i + 0.5) / bultos
        cx = 0.14 + 0.72 * t + azar.uniform(-0.04, 0.04)
        r = (0.13 + 0.12 * math.sin(math.pi * t)) * azar.uniform(0.85, 1.15)
        cy = 0.62 - r * (ANCHO / ALTO) * azar.uniform(0.35, 0.75)
        puffs.append((cx, cy, r))
    # A few smaller puffs on top, between the big ones, so they merge into one cloud.
    for (ax, ay, ar), (bx, by, br) in zip(puffs[:], puffs[1:]):
        if azar.random() < 0.8:
            r = min(ar, br) * azar.uniform(0.6, 0.85)
            puffs.append(((ax + bx) / 2 + azar.uniform(-0.03, 0.03), min(ay, by) - r * azar.uniform(0.3, 0.8), r))
    rgba = bytearray(ANCHO * ALTO * 4)
    for y in range(ALTO):
        v = y / ALTO
        for x in range(ANCHO):
            u = x / ANCHO
            densidad, relieve = 0.0, 0.0  # the densest puff here, and how far below its centre
            for cx, cy, r in puffs:
                # Measured in picture widths, so the puffs come out round.
                dx, dy = (u - cx) / r, (v - cy) * (ALTO / ANCHO) / r
                d2 = dx * dx + dy * dy
                g = math.exp(-d2 * 2.6)
                if g > densidad:
                    densidad, relieve = g, dy
            base = 1.0 / (1.0 + math.exp((v - 0.64) * 40))  # flat bottom
            borde = ruido.fractal(u * 9, v * 6)
            a = max(0.0, min(1.0, (densidad * base - 0.18 - 0.22 * (borde - 0.5)) * 2.4))
            a = a * a * (3 - 2 * a)
            # Lit from above: the lower part of each cloud a touch greyer and bluer.
            sombra = (max(0.0, min(1.0, (v - 0.25) / 0.45)) * 0.12 + max(0.0, min(1.0, relieve)) * 0.10) * (0.7 + 0.6 * borde)
            rr = 1.0 - sombra
            gg = 1.0 - sombra * 0.85
            bb = 1.0 - sombra * 0.45
            i = (y * ANCHO + x) * 4
            rgba[i:i + 4] = bytes((round(rr * 255), round(gg * 255), round(bb * 255), round(a * 255)))
    return bytes(rgba)


def main():
    destino = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sky")
    os.makedirs(destino, exist_ok=True)
    for n, (semilla, bultos) in enumerate([(11, 4), (23, 5), (37, 3), (41, 6)], start=1):
        ruta = os.path.join(destino, "nube%d.png" % n)
        escribir_png(ruta, ANCHO, ALTO, nube(semilla, bultos))
        print(ruta)


if __name__ == "__main__":
    main()
