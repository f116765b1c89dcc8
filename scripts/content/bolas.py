#!/usr/bin/env python3
"""Draws the shop's ball looks (assets/bolas/bola_*.png): one picture per look, wrapped round the
ball (longitude across, latitude down), each from its own fixed seed so that running it again
gives the same files.

The customizable looks (bola_p_*) are light grey patterns: the ball colour the player picks
tints them, so their light parts take the colour and their dark lines stay dark.

Only the standard library; the PNG writer is the cloud script's.

    python3 scripts/content/bolas.py [output folder]
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nubes import escribir_png  # noqa: E402

ANCHO, ALTO = 256, 128


def mezclar(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def punto(u, v):
    """Point on the unit sphere for texture coordinates u (0..1 round) and v (0 top .. 1 bottom)."""
    lon = u * 2 * math.pi
    lat = math.pi * v
    return (math.sin(lat) * math.cos(lon), math.cos(lat), math.sin(lat) * math.sin(lon))


def suave(borde, ancho, x):
    """0 below borde - ancho, 1 above borde + ancho, smooth in between (soft edges, no jaggies)."""
    t = (x - borde + ancho) / (2 * ancho)
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


class Ruido3:
    """Smooth value noise on the sphere's points, summed over octaves (marble, lava)."""

    def __init__(self, azar, lado=16):
        self.lado = lado
        self.v = [azar.random() for _ in range(lado ** 3)]

    def _c(self, x, y, z):
        n = self.lado
        return self.v[(x % n) * n * n + (y % n) * n + (z % n)]

    def uno(self, x, y, z):
        xi, yi, zi = math.floor(x), math.floor(y), math.floor(z)
        fx, fy, fz = x - xi, y - yi, z - zi
        fx, fy, fz = (f * f * (3 - 2 * f) for f in (fx, fy, fz))
        r = 0.0
        for dx in (0, 1):
            for dy in (0, 1):
                for dz in (0, 1):
                    w = (fx if dx else 1 - fx) * (fy if dy else 1 - fy) * (fz if dz else 1 - fz)
                    r += w * self._c(xi + dx, yi + dy, zi + dz)
        return r

    def octavas(self, p, escala, n=4):
        total, amp, suma = 0.0, 1.0, 0.0
        for i in range(n):
            f = escala * (2 ** i)
            total += amp * self.uno(p[0] * f + 7, p[1] * f + 7, p[2] * f + 7)
            suma += amp
            amp *= 0.5
        return total / suma


def clasica(u, v, p, _):
    """The first ball: white with an orange band round its middle and thin dark rims."""
    lat = abs(v - 0.5)
    color = mezclar((246, 248, 251), (255, 122, 61), 1 - suave(0.06, 0.006, lat))
    return mezclar(color, (40, 48, 66), 1 - suave(0.006, 0.004, abs(lat - 0.065)))


def estrellas_oro(u, v, p, azar):
    """The daily-reward ball: gold with a ring of white stars."""
    base = mezclar((201, 142, 20), (255, 214, 102), 0.5 + 0.5 * p[1])
    ang = (u * 8) % 1 - 0.5
    d = math.hypot(ang * 2.2, (v - 0.5) * 8)
    brazo = math.cos(5 * math.atan2(v - 0.5, ang + 1e-9))
    estrella = 1 - suave(0.55 + 0.25 * brazo, 0.05, d)
    return mezclar(base, (255, 251, 235), estrella)


def puntos(u, v, p, _):
    """Normal ball 3: navy with white polka dots spread evenly over the sphere."""
    centros = puntos.centros
    d = min(math.dist(p, c) for c in centros)
    return mezclar((20, 40, 92), (250, 250, 250), 1 - suave(0.22, 0.02, d))


def gajos(u, v, p, _):
    """Normal ball 4: a beach ball of six coloured segments with white caps."""
    colores = [(230, 57, 70), (255, 209, 102), (6, 214, 160), (17, 138, 178), (255, 255, 255), (239, 71, 111)]
    g = int(u * 6) % 6
    borde = 1 - suave(0.015, 0.006, min(u * 6 % 1, 1 - u * 6 % 1) / 6)
    color = mezclar(colores[g], (255, 255, 255), 0.15 * borde)
    return mezclar(color, (255, 255, 255), suave(0.42, 0.01, abs(v - 0.5)))


def marmol(u, v, p, ruido):
    """Normal ball 5: green marble with pale veins."""
    n = ruido.octavas(p, 1.6)
    vena = abs(math.sin((p[0] * 3 + n * 9) * 1.3))
    return mezclar((237, 245, 238), (22, 110, 74), suave(0.35, 0.25, vena))


def adorno(u, v, p, _):
    """The event ball: a red festive bauble with gold bands and white flakes."""
    color = mezclar((140, 12, 24), (222, 40, 52), 0.5 + 0.5 * p[1])
    for b in (0.32, 0.68):
        color = mezclar(color, (255, 204, 80), 1 - suave(0.025, 0.005, abs(v - b)))
    ang = (u * 10) % 1 - 0.5
    d = math.hypot(ang * 3.2, (v - 0.5) * 10)
    copo = 1 - suave(0.18, 0.04, d) if abs(v - 0.5) < 0.12 else 0
    return mezclar(color, (255, 255, 255), copo)


def anillos(u, v, p, _):
    """Customizable 1: light with thin dark rings from pole to pole."""
    return mezclar((245, 245, 245), (70, 70, 70), 1 - suave(0.02, 0.008, abs((v * 8) % 1 - 0.5) / 8))


def ajedrez(u, v, p, _):
    """Customizable 2: a soft chequer of light and mid grey."""
    par = (int(u * 12) + int(v * 6)) % 2
    return (245, 245, 245) if par else (150, 150, 150)


def rayas(u, v, p, _):
    """Customizable 3: diagonal stripes winding round the ball."""
    t = (u * 6 + v * 3) % 1
    return mezclar((245, 245, 245), (110, 110, 110), suave(0.5, 0.03, t))


def lunares(u, v, p, _):
    """Customizable 4: light with dark dots."""
    d = min(math.dist(p, c) for c in puntos.centros)
    return mezclar((245, 245, 245), (60, 60, 60), 1 - suave(0.16, 0.02, d))


def zigzag(u, v, p, _):
    """Customizable 5: a zigzag band round the middle on a light ball."""
    onda = 0.5 + 0.08 * abs(((u * 16) % 2) - 1) - 0.04
    return mezclar((245, 245, 245), (80, 80, 80), 1 - suave(0.035, 0.006, abs(v - onda)))


def lava(u, v, p, ruido):
    """Special 1: glowing lava under a dark crust."""
    n = ruido.octavas(p, 2.2)
    grieta = 1 - suave(0.06, 0.03, abs(n - 0.5))
    roca = mezclar((28, 18, 20), (70, 40, 36), n)
    return mezclar(roca, mezclar((255, 90, 20), (255, 220, 90), grieta), grieta)


def galaxia(u, v, p, ruido):
    """Special 2: a deep-blue night with a violet haze and stars."""
    n = ruido.octavas(p, 1.4)
    color = mezclar((8, 10, 40), (120, 60, 170), suave(0.55, 0.12, n))
    h = (int(u * 4000) * 73856093 ^ int(v * 2000) * 19349663) & 0xFFFF
    if h < 90:
        color = mezclar(color, (255, 255, 255), 0.9)
    return color


LOOKS = {
    "bola_n_1": clasica, "bola_n_2": estrellas_oro, "bola_n_3": puntos, "bola_n_4": gajos,
    "bola_n_5": marmol, "bola_n_6": adorno,
    "bola_p_1": anillos, "bola_p_2": ajedrez, "bola_p_3": rayas, "bola_p_4": lunares, "bola_p_5": zigzag,
    "bola_e_1": lava, "bola_e_2": galaxia,
}


def centros_uniformes(n):
    """Points spread evenly on the sphere (a Fibonacci lattice)."""
    oro = math.pi * (3 - math.sqrt(5))
    out = []
    for i in range(n):
        y = 1 - 2 * (i + 0.5) / n
        r = math.sqrt(1 - y * y)
        out.append((r * math.cos(oro * i), y, r * math.sin(oro * i)))
    return out


def main():
    salida = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "bolas")
    os.makedirs(salida, exist_ok=True)
    puntos.centros = centros_uniformes(24)
    for semilla, (nombre, dibujo) in enumerate(LOOKS.items()):
        ruido = Ruido3(random.Random(1000 + semilla))
        px = bytearray()
        for y in range(ALTO):
            v = (y + 0.5) / ALTO
            for x in range(ANCHO):
                u = (x + 0.5) / ANCHO
                r, g, b = dibujo(u, v, punto(u, v), ruido)
                px += bytes((int(r), int(g), int(b), 255))
        escribir_png(os.path.join(salida, nombre + ".png"), ANCHO, ALTO, bytes(px))
        print(nombre)


if __name__ == "__main__":
    main()
