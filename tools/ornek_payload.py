#!/usr/bin/env python3
"""Writes a sample add-in payload shaped like the shipped one.

Usage: ornek_payload.py FOLDER [DISTRIBUTION_NAME]

The folder receives the repository's placeholder .gitkeep, an 884,736-byte add-in project
(.arb), two text resource files in code page 1254 with CR LF line ends (.eng and
.txt, differing only in their button captions) and 22 ribbon bitmaps: an about
box, the add-in menu (32 bits per pixel) and nine commands, each at 16 and 32
pixels. The content is deterministic. Files the folder held before are removed.
"""
import os
import random
import shutil
import struct
import sys

COMMANDS = ["Cizim", "Delik", "Cep", "Kontur", "Yuzey", "Olcu", "Etiket", "Rapor", "Ayarlar"]
YER_TUTUCU = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "payload", ".gitkeep")


def bitmap(size, bits, seed):
    """An uncompressed BMP: a coloured square with a diagonal."""
    row = (size * bits // 8 + 3) & ~3
    pixels = bytearray()
    for y in range(size):
        line = bytearray()
        for x in range(size):
            on = x == y or x == size - 1 - y
            colour = (40, 40, 40) if on else ((seed * 37) % 256, (seed * 91) % 256, 200)
            line += bytes(colour) + (b"\xff" if bits == 32 else b"")
        pixels += line + b"\0" * (row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, size, size, 1, bits, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels


def text_file(ok, cancel):
    lines = ["$1", "Vornik Rudir", "$2", "Alphacam için çizim ve işleme yardımcıları", "$3", "Çizim", "İşleme",
             "$4", "Değişiklikler kaydedilmeden önce gözden geçirin.", "$5", ok, cancel]
    return ("\r\n".join(lines) + "\r\n").encode("cp1254")


def main():
    folder = sys.argv[1]
    name = sys.argv[2] if len(sys.argv) > 2 else "Vornik Rudir"
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    with open(YER_TUTUCU, "rb") as f:
        files = {".gitkeep": f.read()}
    rng = random.Random(1254)
    arb = bytearray(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1") + bytearray(rng.getrandbits(8) for _ in range(884736 - 8))
    files[name + ".arb"] = bytes(arb)
    files[name + ".eng"] = text_file("OK", "Cancel")
    files[name + ".txt"] = text_file("Tamam", "İptal")
    for seed, (base, bits) in enumerate([("Hakkinda", 24), ("Menu", 32)] + [(c, 24) for c in COMMANDS]):
        files[base + ".bmp"] = bitmap(16, bits, seed)
        files[base + "Large.bmp"] = bitmap(32, bits, seed)
    for file_name, data in files.items():
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
