#!/usr/bin/env python3
"""Draws the label pictures of the gyroscope test view (assets/giroscopio/*.png): one per panel,
its name ("plus x", ..., "neg z") in dark letters on white, so the panel's colour tints the
white and the name stays readable. The letters come from a small pixel font below.

Only the standard library; the PNG writer is the cloud script's.

    python3 scripts/content/giroscopio.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nubes import escribir_png  # noqa: E402

LADO = 128
ESCALA = 3  # pixels of the picture per pixel of the font
# 5x7 letters, top row first; '#' is ink.
LETRAS = {
    "p": ["     ", "     ", "#### ", "#   #", "#### ", "#    ", "#    "],
    "l": [" ##  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "u": ["     ", "     ", "#   #", "#   #", "#   #", "#  ##", " ## #"],
    "s": ["     ", "     ", " ####", "#    ", " ### ", "    #", "#### "],
    "x": ["     ", "     ", "#   #", " # # ", "  #  ", " # # ", "#   #"],
    "y": ["     ", "     ", "#   #", "#   #", " ####", "    #", " ### "],
    "z": ["     ", "     ", "#####", "   # ", "  #  ", " #   ", "#####"],
    "n": ["     ", "     ", "# ## ", "##  #", "#   #", "#   #", "#   #"],
    "e": ["     ", "     ", " ### ", "#   #", "#####", "#    ", " ### "],
    "g": ["     ", "     ", " ####", "#   #", " ####", "    #", " ### "],
    " ": ["     "] * 7,
}
NOMBRES = ["plus x", "plus y", "plus z", "neg x", "neg y", "neg z"]


def dibujar(texto):
    pixeles = bytearray(b"\xff" * (LADO * LADO * 4))
    ancho = len(texto) * 6 * ESCALA - ESCALA
    x0 = (LADO - ancho) // 2
    y0 = (LADO - 7 * ESCALA) // 2
    for i, letra in enumerate(texto):
        for fila, linea in enumerate(LETRAS[letra]):
            for col, c in enumerate(linea):
                if c != "#":
                    continue
                for dy in range(ESCALA):
                    for dx in range(ESCALA):
                        x = x0 + (i * 6 + col) * ESCALA + dx
                        y = y0 + fila * ESCALA + dy
                        pixeles[(y * LADO + x) * 4:(y * LADO + x) * 4 + 3] = b"\x1d\x24\x33"
    return bytes(pixeles)


def main():
    raiz = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    salida = sys.argv[1] if len(sys.argv) > 1 else os.path.join(raiz, "assets", "giroscopio")
    os.makedirs(salida, exist_ok=True)
    for nombre in NOMBRES:
        escribir_png(os.path.join(salida, nombre.replace(" ", "_") + ".png"), LADO, LADO, dibujar(nombre))


if __name__ == "__main__":
    main()
