#!/usr/bin/env python3
"""Writes a large payload of many files, for tests and the benchmark.

Usage: buyuk_payload.py FOLDER FILES TOTAL_BYTES [DISTINCT [SEED]]

FILES files of TOTAL_BYTES // FILES bytes each, a hundred to a subfolder
(d000/f00000.bmp, ...), the first one named "Vornik Rudir.arb" at the top. Their
contents are DISTINCT different byte strings (default: all different), dealt out
in turn; SEED makes another release of the same shape. The folder is emptied first.
"""
import os
import random
import shutil
import sys


def main():
    folder, count, total = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    distinct = int(sys.argv[4]) if len(sys.argv) > 4 else count
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    size = total // count
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    block = random.Random(seed).randbytes(2 << 20)
    for i in range(count):
        name = "Vornik Rudir.arb" if i == 0 else os.path.join("d%03d" % (i // 100), "f%05d.bmp" % i)
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        k = i % distinct
        with open(path, "wb") as f:
            # Each content starts with its own number, so that no two are alike.
            head = b"%d:%d:" % (seed, k)
            start = (k * 7919) % len(block)
            body = (block[start:] + block)[:max(size - len(head), 0)]
            while len(body) < size - len(head):
                body += block[:size - len(head) - len(body)]
            f.write(head + body)


if __name__ == "__main__":
    main()
