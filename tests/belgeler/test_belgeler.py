"""The documents against the program: every relative link and anchor resolves, every quoted box text and log
line is the program's own, and every runnable block has a test that runs it."""
import re
import unicodedata
from pathlib import Path

import pytest

import belgeler
from belgeler import KAYNAK


def capa(baslik):
    """A heading's anchor as GitHub makes it: lower case, punctuation out, blanks as hyphens."""
    baslik = re.sub(r"`|\*\*|\*|_(?=\w)|(?<=\w)_", "", baslik.strip())
    baslik = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", baslik)
    harfler = [c for c in baslik.lower()
               if c in " -_" or unicodedata.category(c)[0] in "LNM"]
    return "".join(harfler).replace(" ", "-")


def capalar(dosya):
    """The anchors a Markdown file offers: its headings' (repeats numbered as GitHub numbers them)."""
    sayac, sonuc = {}, set()
    icerik = Path(dosya).read_text("utf-8")
    # Headings inside fenced blocks are not headings.
    icerik = re.sub(r"(?ms)^ {0,3}(`{3,}|~{3,}).*?^ {0,3}\1\s*$", "", icerik)
    for m in re.finditer(r"(?m)^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$", icerik):
        c = capa(m.group(1))
        n = sayac.get(c, 0)
        sayac[c] = n + 1
        sonuc.add(c if n == 0 else "%s-%d" % (c, n))
    return sonuc


def baglantilar(dosya):
    """Every link target of a Markdown file outside code: [text](target), ![alt](target), <img src=...>."""
    icerik = Path(dosya).read_text("utf-8")
    icerik = re.sub(r"(?ms)^ {0,3}(`{3,}|~{3,}).*?^ {0,3}\1\s*$", "", icerik)
    icerik = re.sub(r"`[^`\n]*`", "", icerik)
    hedefler = re.findall(r"\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)", icerik)
    hedefler += re.findall(r"<img[^>]*\ssrc=\"([^\"]+)\"", icerik)
    return hedefler


@pytest.mark.parametrize("dosya", belgeler.belgeler(), ids=lambda d: str(d.relative_to(KAYNAK)))
def test_goreli_baglantilar_ve_capalari_yerinde(dosya):
    kirik = []
    for hedef in baglantilar(dosya):
        if re.match(r"^[a-z][a-z0-9+.-]*:", hedef):  # https:, mailto:: not this test's
            continue
        yol, _, parca = hedef.partition("#")
        hedef_dosya = (dosya.parent / yol).resolve() if yol else dosya
        if not hedef_dosya.exists():
            kirik.append("%s: no such file" % hedef)
        elif parca and hedef_dosya.suffix == ".md" and parca not in capalar(hedef_dosya):
            kirik.append("%s: no heading gives #%s" % (hedef, parca))
    assert not kirik, kirik


def test_capa_github_gibi():
    # The cases the documents use: Turkish letters kept, punctuation dropped, code marks gone.
    assert capa("Kutular ve ne yapmalı") == "kutular-ve-ne-yapmalı"
    assert capa("Yönetici izni (UAC)") == "yönetici-izni-uac"
    assert capa("Destekle konuşurken: log dosyası") == "destekle-konuşurken-log-dosyası"
    assert capa("`/dogrula=<version>`: is it there?") == "dogrulaversion-is-it-there"
    assert capa("Intune, Configuration Manager") == "intune-configuration-manager"


ALINTILAR = [b for b in belgeler.tum_bloklar() if b.bilgi[:1] in (["kutu"], ["log"])]


def test_kullanici_kilavuzu_her_kutuyu_alintilar():
    kutular = [b.metin for b in ALINTILAR if b.bilgi == ["kutu"] and b.dosya.name == "kullanici.md"]
    # The boxes the guide is for: Alphacam running, not found, damaged, elevation, another run, removal.
    for bas in ("Alphacam AÇIK.", "Alphacam kurulumu bulunamadı.", "Kurulum dosyası bozuk:",
                "Bu Alphacam'in Startup klasörü", "Başka bir %s kurulumu" % belgeler.urun_adi(),
                "Kaldırmada hata oluştu:"):
        assert any(k.startswith(bas) for k in kutular), bas
    assert any(k.endswith("kaldırıldı.") for k in kutular)


@pytest.fixture(scope="module")
def parcalar():
    return belgeler.parcalar()


@pytest.mark.parametrize("blok", ALINTILAR, ids=repr)
def test_alinti_programin_kendi_metni(blok, parcalar):
    assert belgeler.bulunur(blok.metin, parcalar), "not the program's text: %r" % blok.metin


def test_alinti_denetimi_degisen_bir_harfi_yakalar(parcalar):
    # A quote that is not there fails, however close it comes: a dotless ı for an i, a letter more, a piece
    # of two texts joined wrongly, a missing blank.
    asil = "Alphacam AÇIK. Kurulum için Alphacam'i kapatıp Yeniden Dene'ye basın."
    assert belgeler.bulunur(asil, parcalar)
    for yanlis in (asil.replace("için", "ıçin"), asil + "!", asil.replace("AÇIK", "ACIK"),
                   asil.replace(". Kurulum", ".Kurulum"), asil.replace("basın", "basınız"),
                   "Kurulum dosyası bozuk: «neden».\n\nYeniden indirin!"):
        assert not belgeler.bulunur(yanlis, parcalar), yanlis
    # What the program fills in stands as «...»; the text around it must still be the program's.
    assert belgeler.bulunur("Kurulum dosyası bozuk: «neden».\n\nYeniden indirin.", parcalar)


def test_calistirilan_bloklarin_testi_var():
    adlar = [b.calistir for b in belgeler.tum_bloklar() if b.calistir]
    assert sorted(adlar) == sorted(belgeler.CALISTIRILANLAR), adlar
    for ad, test in belgeler.CALISTIRILANLAR.items():
        assert ad in (KAYNAK / test).read_text("utf-8"), (ad, test)


def test_dizgiler_derleyici_gibi_birlestirir():
    kaynak = ('f("bir " "iki" /* "yorum" */ "\\n\\"üç\\"");  // "satır sonu yorumu"\n'
              "char c = '\"'; g(\"dört\", \"beş\");")
    assert belgeler.dizgiler(kaynak) == ['bir iki\n"üç"', "dört", "beş"]
