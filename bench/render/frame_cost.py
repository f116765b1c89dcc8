#!/usr/bin/env python3
"""What a frame costs the machine: CPU (all threads, % of one core) over 10 s of the main menu
with its demo, a running match and a paused match, and the uncapped frame rate of a running
match, each in a window under Xvfb with software GL (llvmpipe). Then a shared track given with
--code, straight pieces from start to finish, at the longest a track may be (1,000 modules) and
at a daily track's 31: the uncapped frame rate of each, rolling, and the time from launch to the
first drawn frame of its match (the median of three).

Usage: bench/render/frame_cost.py TILTWAY[=ASSETS] [TILTWAY_TO_COMPARE[=ASSETS] ...]
Prints one JSON object per program (an older build needs its own assets folder). scripts/perf-report calls it for docs/performance.md.
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

AQUI = pathlib.Path(__file__).resolve().parent
GUIONES = AQUI / "frame_cost"
VENTANA_S = 10.0


def pantalla():
    """A private Xvfb: the display name and the process."""
    leer, escribir = os.pipe()
    x = subprocess.Popen(["Xvfb", "-displayfd", str(escribir), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                         pass_fds=(escribir,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(escribir)
    numero = b""
    while not numero.endswith(b"\n"):
        trozo = os.read(leer, 16)
        if not trozo:
            break
        numero += trozo
    os.close(leer)
    return ":" + numero.decode().strip(), x


def cpu_s(pid):
    with open("/proc/%d/stat" % pid) as f:
        campos = f.read().rsplit(")", 1)[1].split()
    return (int(campos[11]) + int(campos[12])) / os.sysconf("SC_CLK_TCK")


def jugar(tiltway, guion, display, extra=()):
    """Runs a script in a fresh data folder; its marks ("timescale = ...") come on stdout."""
    datos = tempfile.mkdtemp(prefix="tw-coste-")
    env = dict(os.environ, DISPLAY=display)
    programa, _, assets = tiltway.partition("=")
    if assets:
        extra = ["--assets", assets, *extra]
    p = subprocess.Popen([programa, "--script", str(GUIONES / guion), "--data-dir", datos, *extra],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    return p


def esperar_marca(p):
    for linea in p.stdout:
        if linea.startswith("timescale"):
            return time.monotonic()
    return None


def cpu_de(tiltway, guion, display):
    p = jugar(tiltway, guion, display)
    try:
        if esperar_marca(p) is None:
            return None
        time.sleep(1.0)  # the screen settles (menus finish opening)
        c0, t0 = cpu_s(p.pid), time.monotonic()
        time.sleep(VENTANA_S)
        c1, t1 = cpu_s(p.pid), time.monotonic()
        return round(100 * (c1 - c0) / (t1 - t0))
    finally:
        p.kill()
        p.wait()


def fps_entre_marcas(tiltway, guion, display, extra):
    """Frames per second of the 600 uncapped frames a script runs between its two marks."""
    p = jugar(tiltway, guion, display, ["--uncapped"] + extra)
    try:
        a = esperar_marca(p)
        b = esperar_marca(p)
        return round(600 / (b - a), 1) if a and b else None
    finally:
        p.kill()
        p.wait()


def fps_de(tiltway, display):
    return fps_entre_marcas(tiltway, "partida_sin_tope.tws", display, [])


def codigo_recto(modulos):
    """A shared track's code of `modulos` modules: the start, straight pieces, the finish."""
    return "6-1;13." + "0." * (modulos - 2) + "14."


def fps_codigo(tiltway, display, modulos):
    return fps_entre_marcas(tiltway, "pista_compartida.tws", display, ["--code", codigo_recto(modulos)])


def arranque_codigo(tiltway, display, modulos, veces=3):
    """Launch to the mark after the match's first drawn frame, in ms (median of `veces`)."""
    tiempos = []
    for _ in range(veces):
        t0 = time.monotonic()
        p = jugar(tiltway, "arranque_codigo.tws", display, ["--code", codigo_recto(modulos)])
        try:
            t = esperar_marca(p)
        finally:
            p.kill()
            p.wait()
        if t is None:
            return None
        tiempos.append((t - t0) * 1000)
    return round(sorted(tiempos)[len(tiempos) // 2])


def medir(tiltway):
    display, x = pantalla()
    try:
        return {
            "program": tiltway,
            "menu_cpu_pct": cpu_de(tiltway, "menu.tws", display),
            "running_match_cpu_pct": cpu_de(tiltway, "partida.tws", display),
            "paused_match_cpu_pct": cpu_de(tiltway, "pausa.tws", display),
            "running_match_uncapped_fps": fps_de(tiltway, display),
            "track_31_uncapped_fps": fps_codigo(tiltway, display, 31),
            "track_1000_uncapped_fps": fps_codigo(tiltway, display, 1000),
            "track_31_start_ms": arranque_codigo(tiltway, display, 31),
            "track_1000_start_ms": arranque_codigo(tiltway, display, 1000),
        }
    finally:
        x.kill()
        x.wait()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    for programa in sys.argv[1:]:
        print(json.dumps(medir(programa)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
