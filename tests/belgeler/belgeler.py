"""What the documents' tests read: the documents, their fenced blocks, and the program's own texts.

A fenced block's info string marks what a test does with it:
  kutu                  a text the installer shows in a box, quoted exactly;
  log                   lines the installer writes to its log (without their time), quoted exactly;
  <language> calistir:AD  a command block that a test runs as it stands, after replacing each <placeholder>
                        in it with the value that test gives for it (see docs/gelistirici.md, "Documents
                        that are tested").
In a quoted text, «...» stands for what the program fills in at run time (a folder, Windows' own text).
"""
import re
from pathlib import Path

KAYNAK = Path(__file__).resolve().parents[2]

# The runnable blocks, by name, and the test that runs each.
CALISTIRILANLAR = {
    "sessiz-kurulum": "tests/wine/test_belgeler.py",
    "sessiz-kaldirma": "tests/wine/test_belgeler.py",
    "dogrula": "tests/wine/test_belgeler.py",
    "yayin-anahtar-dosyasi": "tests/paket/test_belgeler.py",
}


def belgeler():
    """README.md and every Markdown file under docs/."""
    return [KAYNAK / "README.md"] + sorted((KAYNAK / "docs").rglob("*.md"))


class Blok:
    def __init__(self, dosya, satir, bilgi, metin):
        self.dosya, self.satir, self.bilgi, self.metin = dosya, satir, bilgi.split(), metin

    def __repr__(self):
        return "%s:%d" % (self.dosya.relative_to(KAYNAK), self.satir)

    @property
    def calistir(self):
        """The name of a runnable block, or None."""
        for b in self.bilgi[1:]:
            if b.startswith("calistir:"):
                return b[len("calistir:"):]
        return None


def bloklar(dosya):
    """The fenced blocks of a Markdown file (``` or ~~~ at most three blanks in, as CommonMark reads them)."""
    sonuc = []
    satirlar = Path(dosya).read_text("utf-8").split("\n")
    i = 0
    while i < len(satirlar):
        m = re.match(r"^( {0,3})(`{3,}|~{3,})(.*)$", satirlar[i])
        if not m:
            i += 1
            continue
        girinti, cit, bilgi = len(m.group(1)), m.group(2), m.group(3).strip()
        icerik = []
        j = i + 1
        while j < len(satirlar) and not re.match(r"^ {0,3}%s%s*\s*$" % (re.escape(cit), cit[0]), satirlar[j]):
            s = satirlar[j]
            icerik.append(s[min(girinti, len(s) - len(s.lstrip(" "))):])
            j += 1
        sonuc.append(Blok(Path(dosya), i + 1, bilgi, "\n".join(icerik)))
        i = j + 1
    return sonuc


def tum_bloklar():
    return [b for d in belgeler() for b in bloklar(d)]


def calistirilacak(ad, degerler):
    """The text of the runnable block of that name, its <placeholders> replaced from degerler; fails on a
    placeholder the caller gives no value for, and on a value given for a placeholder the block lacks."""
    bulunan = [b for b in tum_bloklar() if b.calistir == ad]
    assert len(bulunan) == 1, "runnable block %r: %d in the documents" % (ad, len(bulunan))
    metin = bulunan[0].metin
    yer_tutucular = set(re.findall(r"<[^<>\n]+>", metin))
    assert yer_tutucular == set(degerler), "%r: placeholders %s, values for %s" % (
        bulunan[0], sorted(yer_tutucular), sorted(degerler))
    for y, d in degerler.items():
        metin = metin.replace(y, d)
    return metin


# --- the program's own texts ---

_KACIS = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "?": "?", "0": "\0", "a": "\a",
          "b": "\b", "f": "\f", "v": "\v"}


def _coz(kacisli):
    sonuc, i = [], 0
    while i < len(kacisli):
        c = kacisli[i]
        if c != "\\":
            sonuc.append(c)
            i += 1
            continue
        n = kacisli[i + 1]
        if n == "x":
            m = re.match(r"[0-9a-fA-F]+", kacisli[i + 2:])
            sonuc.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        else:
            sonuc.append(_KACIS[n])
            i += 2
    return "".join(sonuc)


def dizgiler(metin):
    """The string literals of a C++ source, adjacent ones joined as the compiler joins them."""
    sonuc = []
    i, bitisik = 0, False  # bitisik: only blanks and comments since the last literal
    while i < len(metin):
        if metin.startswith("//", i):
            i = metin.find("\n", i)
            i = len(metin) if i < 0 else i
            continue
        if metin.startswith("/*", i):
            i = metin.index("*/", i) + 2
            continue
        c = metin[i]
        if c == "'":
            m = re.match(r"'(?:[^'\\\n]|\\.)*'", metin[i:])
            i += len(m.group(0)) if m else 1
            bitisik = False
            continue
        if c == '"':
            m = re.match(r'"((?:[^"\\\n]|\\.)*)"', metin[i:])
            parca = _coz(m.group(1))
            if bitisik:
                sonuc[-1] += parca
            else:
                sonuc.append(parca)
            i += len(m.group(0))
            bitisik = True
            continue
        if not c.isspace():
            bitisik = False
        i += 1
    return sonuc


def program_metinleri():
    """Every string literal of the program's sources (src/, the Windows layer too)."""
    return [d for yol in sorted((KAYNAK / "src").rglob("*")) if yol.suffix in (".cpp", ".h")
            for d in dizgiler(yol.read_text("utf-8"))]


def urun_adi():
    """The product name a release has unless its publisher sets another (CMakeLists.txt's default)."""
    m = re.search(r'set\(KURULUM_URUN "([^"]*)"', (KAYNAK / "CMakeLists.txt").read_text("utf-8"))
    return m.group(1)


def parcalar():
    """What a quoted text may be made of: the literals' fixed pieces between the formatter's directives
    (%s, %v, %q, %d), and the product name the program puts in."""
    p = {urun_adi()}
    for d in program_metinleri():
        p.update(x for x in re.split(r"%[svqd]", d) if x)
    return p


def bulunur(alinti, parcalar):
    """Whether a quote is the program's own text: each stretch between its «...» is a sequence of whole
    pieces of the program's literals (or the product name), as the program joins them."""
    for parca in re.split(r"«[^«»]*»", alinti):
        ulasilan = {0}
        for i in range(len(parca)):
            if i in ulasilan:
                ulasilan.update(i + len(p) for p in parcalar if parca.startswith(p, i))
        if len(parca) not in ulasilan:
            return False
    return True
