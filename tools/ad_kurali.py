#!/usr/bin/env python3
"""Windows' rule for file and folder names, as the installer applies it.

Two names are the same file or folder when they are equal after each UTF-16 code
unit is mapped by the upper-case table that NTFS keeps in every volume ($UpCase):
ordinal, with no locale. The table is the one Windows 7, 8, 10 and 11 write when
they format a volume, the "Windows 8 Upper Case Mapping Table" that
CompareStringOrdinal uses with ignore-case. Debian's ntfs-3g writes the same table:
windows_table() formats a scratch file with mkntfs, reads $UpCase back with
ntfscat and refuses any bytes but those of that table (md5 below). "i" becomes "I";
"ı" and "İ" stay themselves, so "ı", "i" and "İ" are three letters.

As a module: windows_table() gives the table (65,536 code units, each its upper
case), key(name, table) the name's comparison key, collisions(names, table) the
pairs that collide.
As a program:
  ad_kurali.py same NAME "A|B|..."   prints each of the |-separated names (empty or
                                     blank ones skipped) that is the same name as NAME,
                                     one a line
  ad_kurali.py table FILE            writes the table's 131,072 bytes to FILE
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

TABLE_SIZE = 131072
TABLE_MD5 = "7ff498a44e45e77374cc7c962b1b92f2"


class TableError(Exception):
    pass


def find_tool(name):
    """A tool of ntfs-3g: on PATH, or in /sbin and /usr/sbin, where mkntfs is and an
    ordinary user's PATH does not look."""
    found = shutil.which(name) or shutil.which(name, path="/sbin:/usr/sbin")
    if not found:
        raise TableError("%s not found (Debian package ntfs-3g; tools/gereksinimler.sh installs it)" % name)
    return found


def check_table(data):
    """The bytes when they are Windows' table; TableError naming what they are otherwise."""
    md5 = hashlib.md5(data).hexdigest()
    if len(data) != TABLE_SIZE or md5 != TABLE_MD5:
        raise TableError("$UpCase read back with ntfscat is %s bytes, md5 %s; Windows' upper-case table is "
                         "131,072 bytes, md5 %s" % ("{:,}".format(len(data)), md5, TABLE_MD5))
    return data


def windows_table_bytes():
    """$UpCase of a volume that mkntfs formats in a scratch file, checked."""
    mkntfs, ntfscat = find_tool("mkntfs"), find_tool("ntfscat")
    with tempfile.TemporaryDirectory(prefix="ad_kurali-") as folder:
        image = os.path.join(folder, "ntfs.img")
        with open(image, "wb") as f:
            f.truncate(2 << 20)
        # mkntfs warns about the geometry of a file even with -q: shown only when it fails.
        r = subprocess.run([mkntfs, "-F", "-f", "-q", image], capture_output=True, text=True)
        if r.returncode != 0:
            raise TableError("mkntfs -F -f -q %s failed (%d): %s" % (image, r.returncode, r.stderr.strip()))
        r = subprocess.run([ntfscat, image, "$UpCase"], capture_output=True)
        if r.returncode != 0:
            raise TableError("ntfscat %s '$UpCase' failed (%d): %s"
                             % (image, r.returncode, r.stderr.decode(errors="replace").strip()))
        return check_table(r.stdout)


def windows_table():
    """The table as 65,536 numbers: the upper case of each UTF-16 code unit."""
    data = windows_table_bytes()
    return [int.from_bytes(data[i:i + 2], "little") for i in range(0, TABLE_SIZE, 2)]


def key(name, table):
    """The name as Windows compares it: its UTF-16 code units upper-cased."""
    if isinstance(name, bytes):
        name = name.decode("utf-8", "surrogateescape")
    units = name.encode("utf-16-le", "surrogatepass")
    return tuple(table[int.from_bytes(units[i:i + 2], "little")] for i in range(0, len(units), 2))


def collisions(names, table):
    """Pairs (first, later) of names that Windows would see as one."""
    seen, pairs = {}, []
    for n in names:
        k = key(n, table)
        if k in seen:
            pairs.append((seen[k], n))
        else:
            seen[k] = n
    return pairs


def main():
    try:
        if len(sys.argv) == 4 and sys.argv[1] == "same":
            table = windows_table()
            name = key(sys.argv[2], table)
            for other in sys.argv[3].split("|"):
                if other.strip() and key(other, table) == name:
                    print(other)
        elif len(sys.argv) == 3 and sys.argv[1] == "table":
            data = windows_table_bytes()
            with open(sys.argv[2], "wb") as f:
                f.write(data)
        else:
            sys.exit(__doc__)
    except TableError as e:
        sys.exit("ad_kurali: %s" % e)


if __name__ == "__main__":
    main()
