#!/usr/bin/env python3
"""Draws the installer's icon and writes it as an .ico file.

Usage: simge_uret.py OUTPUT.ico

Six images of one deterministic design (a white V with a small red cut on a
blue field): 256 pixels as a PNG (RGB, 16 bits per channel, no alpha) and 128,
64, 48, 32 and 16 pixels as 32-bit bitmaps. The directory lists each image with
32 bits per pixel.
"""
import struct
import sys
import zlib

ALT = 4  # samples per pixel along each axis
V_KOLLARI = ((0.24, 0.22, 0.5, 0.8), (0.76, 0.22, 0.5, 0.8))
V_KALINLIGI = 0.085
KESIK, KESIK_KALINLIGI = (0.62, 0.72, 0.82, 0.72), 0.045


def uzaklik(px, py, ax, ay, bx, by):
    """Distance from a point to a line segment."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def renk(u, v):
    """The colour at (u, v) in [0, 1]^2, v growing downwards: (r, g, b) in [0, 1]."""
    zemin = (0.08, 0.36, 0.70)
    if min(uzaklik(u, v, *k) for k in V_KOLLARI) < V_KALINLIGI:
        return (0.97, 0.97, 0.97)
    if uzaklik(u, v, *KESIK) < KESIK_KALINLIGI:
        return (0.85, 0.15, 0.12)
    return zemin


def ortalama(renkler):
    """The mean of the samples' colours, summed in the order the samples are taken."""
    toplam = [0.0, 0.0, 0.0]
    for c in renkler:
        for i in range(3):
            toplam[i] += c[i]
    return tuple(t / (ALT * ALT) for t in toplam)


def ciz(boyut):
    """Rows of (r, g, b) in [0, 1], anti-aliased. A pixel whose every sample lies
    clear of the shapes' edges (its centre farther from each edge than half its
    diagonal) takes one colour throughout; its mean is computed once, the same way."""
    yari = 0.5 * 2 ** 0.5 / boyut
    dolu = {}
    satirlar = []
    for y in range(boyut):
        satir = []
        for x in range(boyut):
            u, v = (x + 0.5) / boyut, (y + 0.5) / boyut
            d = min(uzaklik(u, v, *k) for k in V_KOLLARI) - V_KALINLIGI
            k = uzaklik(u, v, *KESIK) - KESIK_KALINLIGI
            if d < -yari or (d > yari and abs(k) > yari):
                c = renk(u, v)
                if c not in dolu:
                    dolu[c] = ortalama([c] * (ALT * ALT))
                satir.append(dolu[c])
                continue
            satir.append(ortalama(renk((x + (sx + 0.5) / ALT) / boyut, (y + (sy + 0.5) / ALT) / boyut)
                                  for sy in range(ALT) for sx in range(ALT)))
        satirlar.append(satir)
    return satirlar


def png(boyut):
    ham = bytearray()
    for satir in ciz(boyut):
        ham.append(0)
        for r, g, b in satir:
            ham += struct.pack(">HHH", *(round(c * 65535) for c in (r, g, b)))

    def parca(tur, veri):
        return struct.pack(">I", len(veri)) + tur + veri + struct.pack(">I", zlib.crc32(tur + veri))

    return (b"\x89PNG\r\n\x1a\n" + parca(b"IHDR", struct.pack(">IIBBBBB", boyut, boyut, 16, 2, 0, 0, 0))
            + parca(b"IDAT", zlib.compress(bytes(ham), 9)) + parca(b"IEND", b""))


def bmp(boyut):
    pikseller = bytearray()
    for satir in reversed(ciz(boyut)):  # bottom-up
        for r, g, b in satir:
            pikseller += bytes((round(b * 255), round(g * 255), round(r * 255), 255))
    maske_satiri = ((boyut + 31) // 32) * 4
    baslik = struct.pack("<IiiHHIIiiII", 40, boyut, boyut * 2, 1, 32, 0, len(pikseller), 0, 0, 0, 0)
    return baslik + bytes(pikseller) + b"\0" * (maske_satiri * boyut)


def main():
    goruntuler = [(256, png(256))] + [(b, bmp(b)) for b in (128, 64, 48, 32, 16)]
    dizin = struct.pack("<HHH", 0, 1, len(goruntuler))
    konum = 6 + 16 * len(goruntuler)
    veri = b""
    for boyut, g in goruntuler:
        kenar = 0 if boyut == 256 else boyut
        dizin += struct.pack("<BBBBHHII", kenar, kenar, 0, 0, 1, 32, len(g), konum + len(veri))
        veri += g
    with open(sys.argv[1], "wb") as f:
        f.write(dizin + veri)


if __name__ == "__main__":
    main()
