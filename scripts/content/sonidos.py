#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/sounds/ (16-bit mono WAV, 44.1 kHz): the
button click, the coin, the checkpoint, a fall, a collected reward and the victory. Each is a
few sine partials under a short envelope, so the files are small and made here, not fetched.

Usage: scripts/content/sonidos.py
"""

import math
import pathlib
import struct
import wave

RAIZ = pathlib.Path(__file__).resolve().parents[2]
TASA = 44100


def tono(frecuencias, segundos, ataque=0.004, caida=8.0, volumen=0.5, desliz=0.0):
    """Partials (Hz) under a fast attack and an exponential decay; `desliz` bends the pitch."""
    n = int(segundos * TASA)
    salida = []
    fase = [0.0] * len(frecuencias)
    for i in range(n):
        t = i / TASA
        envolvente = min(1.0, t / ataque) * math.exp(-caida * t)
        muestra = 0.0
        for k, f in enumerate(frecuencias):
            fase[k] += 2 * math.pi * f * (1 + desliz * t) / TASA
            muestra += math.sin(fase[k]) / (k + 1)
        salida.append(volumen * envolvente * muestra)
    return salida


def seguidos(*trozos, hueco=0.0):
    salida = []
    for trozo in trozos:
        salida += trozo + [0.0] * int(hueco * TASA)
    return salida


def escribir(nombre, muestras):
    ruta = RAIZ / "assets" / "sounds" / nombre
    pico = max(1e-9, max(abs(m) for m in muestras))
    escala = min(1.0, 0.9 / pico)
    with wave.open(str(ruta), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(TASA)
        w.writeframes(b"".join(struct.pack("<h", int(32767 * m * escala)) for m in muestras))


def main():
    (RAIZ / "assets" / "sounds").mkdir(parents=True, exist_ok=True)
    escribir("click.wav", tono([1800, 3600], 0.05, ataque=0.001, caida=90, volumen=0.4))
    escribir("moneda.wav", seguidos(tono([988, 1976], 0.07, caida=30), tono([1319, 2638], 0.25, caida=14)))
    escribir("punto_control.wav", seguidos(tono([660, 1320], 0.12, caida=18), tono([880, 1760], 0.3, caida=9), hueco=0.02))
    escribir("caida.wav", tono([420, 210], 0.7, ataque=0.01, caida=4, volumen=0.5, desliz=-0.9))
    escribir("premio.wav", seguidos(*[tono([f, 2 * f], 0.12, caida=16) for f in (784, 988, 1175, 1568)], hueco=0.01))
    escribir("victoria.wav", seguidos(*[tono([f, 2 * f, 3 * f], d, caida=c) for f, d, c in
                                        ((523, 0.14, 10), (659, 0.14, 10), (784, 0.14, 10), (1047, 0.6, 4))], hueco=0.015))


if __name__ == "__main__":
    main()
