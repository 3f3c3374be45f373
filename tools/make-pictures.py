#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Genera las texturas de agua de Ondamar.

Escribe tres PNG de color verdadero de 24 bits (sin alfa):

  sea.png                 353 x 441  fondo de los tableros
  tracker-sea.png         313 x 185  fondo del tablero de seguimiento
  country-background.png  353 x 249  fondo de la ventana de elección de país

El agua se calcula como la superficie de una suma de ondas senoidales con el
dominio deformado por ruido de valor, iluminada desde arriba a la izquierda.
Sólo usa la biblioteca estándar y semillas fijas, así que la salida es
siempre la misma.

Uso: make-pictures.py [carpeta-de-salida]
(por omisión, la carpeta assets junto a tools/)
"""

import math
import os
import random
import struct
import sys
import zlib


# --------------------------------------------------------------------------
# PNG

def _paeth(a, b, c):
    p = a + b - c
    pa = abs(p - a)
    pb = abs(p - b)
    pc = abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    if pb <= pc:
        return b
    return c


def _filter_rows(rows, bpp=3):
    """Filtra cada fila con el filtro PNG que deja menos suma absoluta."""
    out = bytearray()
    prev = bytes(len(rows[0]))
    for row in rows:
        n = len(row)
        candidates = []
        candidates.append((0, bytes(row)))
        sub = bytearray(n)
        up = bytearray(n)
        avg = bytearray(n)
        pae = bytearray(n)
        for i in range(n):
            x = row[i]
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            sub[i] = (x - a) & 0xFF
            up[i] = (x - b) & 0xFF
            avg[i] = (x - ((a + b) >> 1)) & 0xFF
            pae[i] = (x - _paeth(a, b, c)) & 0xFF
        candidates += [(1, sub), (2, up), (3, avg), (4, pae)]

        def cost(data):
            return sum(v if v < 128 else 256 - v for v in data)

        ftype, data = min(candidates, key=lambda fd: cost(fd[1]))
        out.append(ftype)
        out += data
        prev = row
    return bytes(out)


def write_png(path, width, height, rows):
    """rows: lista de bytes RGB, una por línea."""
    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body
                + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    raw = _filter_rows(rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# --------------------------------------------------------------------------
# Ruido de valor

class ValueNoise:
    """Ruido de valor suave sobre una retícula periódica."""

    def __init__(self, rng, cell, size=64):
        self.cell = float(cell)
        self.size = size
        self.v = [rng.uniform(-1.0, 1.0) for _ in range(size * size)]

    def __call__(self, x, y):
        x /= self.cell
        y /= self.cell
        x0 = math.floor(x)
        y0 = math.floor(y)
        fx = x - x0
        fy = y - y0
        fx = fx * fx * (3.0 - 2.0 * fx)
        fy = fy * fy * (3.0 - 2.0 * fy)
        s = self.size
        i0 = int(x0) % s
        j0 = int(y0) % s
        i1 = (i0 + 1) % s
        j1 = (j0 + 1) % s
        v = self.v
        a = v[j0 * s + i0]
        b = v[j0 * s + i1]
        c = v[j1 * s + i0]
        d = v[j1 * s + i1]
        top = a + (b - a) * fx
        bottom = c + (d - c) * fx
        return top + (bottom - top) * fy


# --------------------------------------------------------------------------
# Agua

# Colores del agua: valle en sombra, tono medio y cresta iluminada.
DEEP = (22, 82, 158)
MID = (52, 124, 196)
LIGHT = (112, 176, 226)
GLINT = (190, 222, 245)


def _mix(c0, c1, t):
    return (c0[0] + (c1[0] - c0[0]) * t,
            c0[1] + (c1[1] - c0[1]) * t,
            c0[2] + (c1[2] - c0[2]) * t)


def sea_rows(width, height, seed, brightness=1.0):
    rng = random.Random(seed)

    # Ondas: un rumbo dominante con dispersión, longitudes de 9 a 70 px.
    # Las crestas quedan más o menos horizontales, como vistas desde lo alto.
    # La amplitud va con la longitud de onda para que todas las escalas
    # aporten una pendiente parecida, como en una superficie real.
    heading = math.pi / 2.0 + rng.uniform(-0.45, 0.45)
    waves = []
    for i in range(16):
        wavelength = 9.0 * (70.0 / 9.0) ** (i / 15.0) * rng.uniform(0.85, 1.15)
        k = 2.0 * math.pi / wavelength
        angle = heading + rng.gauss(0.0, 0.55)
        slope = rng.uniform(0.6, 1.0) * (0.75 if wavelength < 14 else 1.0)
        amp = slope / k
        waves.append((k * math.cos(angle), k * math.sin(angle),
                      amp, rng.uniform(0.0, 2.0 * math.pi)))

    warp_x = ValueNoise(rng, 47)
    warp_y = ValueNoise(rng, 47)
    warp_fine = ValueNoise(rng, 13)
    tone = ValueNoise(rng, 120)

    # Luz desde arriba a la izquierda.
    lx, ly = -0.62, -0.78
    rows = []
    for y in range(height):
        row = bytearray(width * 3)
        for x in range(width):
            wx = x + 9.0 * warp_x(x, y) + 2.0 * warp_fine(x + 71.0, y)
            wy = y + 9.0 * warp_y(x, y) + 2.0 * warp_fine(x, y + 53.0)
            gx = 0.0
            gy = 0.0
            for kx, ky, amp, phase in waves:
                c = amp * math.cos(kx * wx + ky * wy + phase)
                gx += kx * c
                gy += ky * c
            # Pendiente hacia la luz: positiva en las caras iluminadas.
            s = -(gx * lx + gy * ly) / 2.2
            t = math.tanh(s)
            if t < 0.0:
                col = _mix(MID, DEEP, -t)
            else:
                col = _mix(MID, LIGHT, t)
                if t > 0.8:
                    col = _mix(col, GLINT, (t - 0.8) / 0.2 * 0.55)
            # Variación lenta de tono, como la luz del cielo sobre el agua.
            f = brightness * (1.0 + 0.07 * tone(x, y))
            i = 3 * x
            row[i] = max(0, min(255, int(col[0] * f + 0.5)))
            row[i + 1] = max(0, min(255, int(col[1] * f + 0.5)))
            row[i + 2] = max(0, min(255, int(col[2] * f + 0.5)))
        rows.append(bytes(row))
    return rows


def background_rows(width, height, seed):
    """Agua algo más clara arriba y más oscura hacia los bordes."""
    rows = sea_rows(width, height, seed)
    out = []
    for y, row in enumerate(rows):
        r = bytearray(row)
        v = 1.08 - 0.16 * (y / (height - 1))
        for x in range(width):
            dx = (x - (width - 1) / 2.0) / (width / 2.0)
            f = v * (1.0 - 0.08 * dx * dx)
            i = 3 * x
            for j in range(3):
                r[i + j] = max(0, min(255, int(r[i + j] * f + 0.5)))
        out.append(bytes(r))
    return out


def main(argv):
    if len(argv) > 1:
        outdir = argv[1]
    else:
        here = os.path.dirname(os.path.abspath(__file__))
        outdir = os.path.join(os.path.dirname(here), "assets")
    os.makedirs(outdir, exist_ok=True)

    jobs = [
        ("sea.png", 353, 441, lambda w, h: sea_rows(w, h, 1957)),
        ("tracker-sea.png", 313, 185, lambda w, h: sea_rows(w, h, 2024)),
        ("country-background.png", 353, 249,
         lambda w, h: background_rows(w, h, 1492)),
    ]
    for name, w, h, make in jobs:
        path = os.path.join(outdir, name)
        write_png(path, w, h, make(w, h))
        print("%s: %d x %d, %d bytes" % (path, w, h, os.path.getsize(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
