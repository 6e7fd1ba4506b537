#!/usr/bin/env python3
"""Windows' rule for file and folder names, as the installer applies it.

Two names are the same file or folder when they are equal after each UTF-16 code
unit is mapped by Unicode's simple upper-case mapping (UnicodeData.txt, field 12;
the Basic Multilingual Plane only, as Windows' upper-case tables are): ordinal,
with no locale. "ı" and "i" both become "I"; "İ" stays itself.

As a module: ucd_upper(folder) reads the mapping, key(name, mapping) gives the
name's comparison key, collisions(names, mapping) the pairs that collide.
As a program:
  ad_kurali.py UCD_FOLDER same NAME "A|B|..."   prints each of the |-separated names
                                                 (empty or blank ones skipped) that is
                                                 the same name as NAME, one a line
"""
import os
import sys

VARSAYILAN_UCD = "/usr/share/unicode"


def ucd_upper(ucd=VARSAYILAN_UCD):
    """{code unit: upper-case code unit} from UnicodeData.txt, within the BMP."""
    mapping = {}
    with open(os.path.join(ucd, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            cp = int(fields[0], 16)
            if fields[12] and cp < 0x10000:
                to = int(fields[12], 16)
                if to < 0x10000:
                    mapping[cp] = to
    return mapping


def key(name, mapping):
    """The name as Windows compares it: its UTF-16 code units upper-cased."""
    if isinstance(name, bytes):
        name = name.decode("utf-8", "surrogateescape")
    units = name.encode("utf-16-le", "surrogatepass")
    return tuple(mapping.get(u, u) for u in (int.from_bytes(units[i:i + 2], "little")
                                              for i in range(0, len(units), 2)))


def collisions(names, mapping):
    """Pairs (first, later) of names that Windows would see as one."""
    seen, pairs = {}, []
    for n in names:
        k = key(n, mapping)
        if k in seen:
            pairs.append((seen[k], n))
        else:
            seen[k] = n
    return pairs


def main():
    if len(sys.argv) != 5 or sys.argv[2] != "same":
        sys.exit(__doc__)
    mapping = ucd_upper(sys.argv[1])
    name = key(sys.argv[3], mapping)
    for other in sys.argv[4].split("|"):
        if other.strip() and key(other, mapping) == name:
            print(other)


if __name__ == "__main__":
    main()
