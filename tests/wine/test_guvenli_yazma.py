"""Links, full disks, interrupted updates and deep trees, on the real file system."""
import os
import random
import re
import subprocess
import time

import pytest

from test_kurulum import HKLM, STARTUP, hexagon, kurulanlar, beklenen

BAG = ": is a link (symbolic link or junction), not followed"


def gecici_mi(ad):
    return ad.startswith(".~vornik-") and ad.endswith(".tmp")


def agac(klasor):
    """Every file below a folder: relative path -> bytes."""
    return {str(p.relative_to(klasor)): p.read_bytes() for p in klasor.rglob("*") if p.is_file()}


def test_dagitim_klasoru_bagsa_izlenmez_diger_hedef_kurulur(wine, payload):
    a = wine.klasor("C:\\Program Files\\Vero Software\\Alphacam A\\StartUp")
    b = wine.klasor("C:\\Program Files\\Vero Software\\Alphacam B\\StartUp")
    korunan = wine.klasor("C:\\Disarida\\korunan")
    (korunan / "degerli.txt").write_text("yönetici dosyası")
    (korunan / "Vornik Rudir.arb").write_text("başka bir şey")
    os.symlink(korunan, a / "Vornik Rudir")
    r = wine.kur("/sessiz", ortam={"ProgramFiles(x86)": ""})
    assert r.kod == 1, r
    d = "C:\\Program Files\\Vero Software\\Alphacam A\\StartUp\\Vornik Rudir"
    assert "YAZMA HATASI %s: open %s%s" % (d, d, BAG) in wine.log()
    assert agac(korunan) == {"degerli.txt": "yönetici dosyası".encode(), "Vornik Rudir.arb": "başka bir şey".encode()}
    assert not any(s.startswith("eski dosya silindi") for s in wine.log())
    assert kurulanlar(b / "Vornik Rudir") == beklenen(payload)


@pytest.mark.parametrize("yol", ["kisa", "kucuk-harf", "bag"])
def test_yonetici_startup_yolunda_klasoru_kimligiyle_tanir_bagi_izlemez(wine, payload, yol):
    """Every Wine process has administrator rights: the path to a Startup folder is walked from the volume
    root. A short 8.3 element or another letter case names the folder itself; a link on the way is refused
    (Wine never confirms the redirection trust policy, so no junction is followed either)."""
    kok = "C:\\Program Files\\Hexagon\\ALPHACAM 2023"
    startup = wine.klasor(kok + "\\LICOMDIR\\VBMacros\\Startup")
    if yol == "kisa":
        r = wine.toplu('for %%%%I in ("%s") do @echo %%%%~sI' % kok)
        kayitli = r.cikti.splitlines()[0].strip()
        assert "~" in kayitli and kayitli.lower() != kok.lower(), r
    elif yol == "kucuk-harf":
        kayitli = kok.lower()
    else:
        kayitli = "C:\\ALPHACAM"
        wine.c.joinpath("ALPHACAM").symlink_to(wine.unix(kok))
    wine.kayit(HKLM, kayitli)
    r = wine.kur("/sessiz")
    if yol == "bag":
        assert r.kod == 1, r
        d = kayitli + "\\LICOMDIR\\VBMacros\\Startup\\Vornik Rudir"
        assert "YAZMA HATASI %s: open C:\\ALPHACAM%s" % (d, BAG) in wine.log()
        assert list(startup.iterdir()) == []
    else:
        assert r.kod == 0, r
        assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)


def test_veri_adlar_degismeden_diske_yazilir(wine, payload, tmp_path):
    """Every staged file, the uninstaller's copy too, is written through to the disk (under Wine an fsync)
    before the first rename puts one in place, in one pass after all are written. Traced with strace from a
    Wine server of its own, which makes the renames."""
    startup = hexagon(wine)
    d = startup / "Vornik Rudir"
    d.mkdir()
    for ad in beklenen(payload):
        (d / ad).write_bytes(b"eski " + ad.encode())  # an update: every file replaced
    subprocess.run(["wineserver", "-k"], env=wine.ortam)
    subprocess.run(["wineserver", "-w"], env=wine.ortam)
    iz = tmp_path / "iz"
    with open(tmp_path / "cikti", "wb") as o:
        kod = subprocess.call(["strace", "-f", "-qq", "-y", "-o", str(iz), "-e",
                               "trace=write,pwrite64,fsync,fdatasync,rename,renameat,renameat2", "wine", str(wine.kurulum),
                               "/sessiz"], stdout=o, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                              env=wine.ortam, timeout=300)
    assert kod == 0, (tmp_path / "cikti").read_text("utf-8", "replace")
    assert kurulanlar(d) == beklenen(payload)
    olaylar = []  # (operation, path) in the order the system calls ended
    yarim = {}  # a call another process's call interrupted in the trace, by process id
    for satir in iz.read_text("utf-8", "replace").splitlines():
        surec, _, satir = satir.partition(" ")
        if satir.endswith(" <unfinished ...>"):
            yarim[surec] = satir[:-len(" <unfinished ...>")]
            continue
        if satir.lstrip().startswith("<... "):
            satir = yarim.pop(surec, "") + satir.split(" resumed>", 1)[-1]
        m = re.search(r"\b(?:fsync|fdatasync)\(\d+<(.*)>\) += 0$", satir)
        if m:
            olaylar.append(("flush", m.group(1)))
        m = re.search(r"\bp?write(?:64)?\(\d+<(.*?)>, ", satir)
        if m:
            olaylar.append(("write", m.group(1)))
        m = re.search(r'\brename(?:at2?)?\((?:[^,]*, )?"([^"]*)", (?:[^,]*, )?"([^"]*)"\) += 0', satir)
        if m:
            olaylar.append(("rename", m.group(1)))
    for klasor in (d, wine.c / "Program Files" / "Vornik Rudir"):
        def sira(islem):
            return [i for i, (o, y) in enumerate(olaylar)
                    if o == islem and os.path.dirname(y) == str(klasor) and ".~vornik-yeni-" in y]
        yazilan, diskteki, adlanan = sira("write"), sira("flush"), sira("rename")
        assert adlanan and len(diskteki) == len(adlanan), (klasor, olaylar)
        assert {olaylar[i][1] for i in yazilan} == {olaylar[i][1] for i in diskteki} == {olaylar[i][1] for i in adlanan}
        assert max(yazilan) < min(diskteki) and max(diskteki) < min(adlanan), (klasor, olaylar)


def test_dosya_adindaki_ikinci_ad_yerine_konur_gosterdigi_degismez(wine, payload):
    startup = hexagon(wine)
    d = startup / "Vornik Rudir"
    d.mkdir()
    sistem = wine.klasor("C:\\Disarida") / "sistem.arb"
    sistem.write_bytes(b"dokunulmaz")
    os.link(sistem, d / "Vornik Rudir.arb")
    r = wine.kur("/sessiz")
    assert r.kod == 0, r
    assert sistem.read_bytes() == b"dokunulmaz"
    assert kurulanlar(d) == beklenen(payload)
    assert os.stat(d / "Vornik Rudir.arb").st_nlink == 1


@pytest.fixture
def kucuk_disk(wine):
    """A tmpfs of the given size as drive T: (a disk of its own, as on Windows: a folder that is a mount
    point is a reparse point, which an administrator's run does not follow); unmounted afterwards."""
    kok = wine.onek / "disk-t"
    surucu = wine.onek / "dosdevices" / "t:"
    takilan = []

    def tak(boyut):
        kok.mkdir(parents=True, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % boyut, "tmpfs", str(kok)], check=True)
        takilan.append(kok)
        surucu.symlink_to(kok)
        wine.kayit(HKLM, "T:\\ALPHACAM")
        startup = kok / "ALPHACAM" / "LICOMDIR" / "VBMacros" / "Startup"
        startup.mkdir(parents=True)
        return startup

    yield tak
    if surucu.is_symlink():
        surucu.unlink()
    for k in takilan:
        subprocess.run(["umount", str(k)], check=True)


T_STARTUP = "T:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup"


def test_ilk_kurulum_kucuk_diskte_yarim_dosya_birakmaz(wine, kucuk_disk, payload):
    startup = kucuk_disk(512 * 1024)  # less than the add-in project alone
    r = wine.kur("/sessiz")
    assert r.kod == 1, r
    d = T_STARTUP + "\\Vornik Rudir"
    hata = next(s for s in wine.log() if s.startswith("YAZMA HATASI "))
    # Named by the add-in file it was writing, the temporary name after it.
    assert hata.startswith("YAZMA HATASI %s: write %s\\Vornik Rudir.arb (.~vornik-yeni-" % (d, d)), hata
    assert hata.endswith(".tmp): " + wine.sistem_mesaji(112)), hata  # ERROR_DISK_FULL
    assert list((startup / "Vornik Rudir").iterdir()) == []


def test_dolu_diskte_guncelleme_eski_surumu_aynen_birakir(wine, kucuk_disk, payload):
    startup = kucuk_disk(4 * 1024 * 1024)
    kok = startup.parents[3]
    assert wine.kur("/sessiz").kod == 0
    d = startup / "Vornik Rudir"
    # An earlier release: the same names, other bytes of the same sizes.
    for p in d.iterdir():
        p.write_bytes(bytes(b ^ 0x5A for b in p.read_bytes()))
    once = agac(d)
    dolgu = os.open(kok / "dolgu", os.O_WRONLY | os.O_CREAT)  # fills the disk to the last byte
    try:
        for parca in (65536, 4096, 1):
            try:
                while True:
                    os.write(dolgu, b"\0" * parca)
            except OSError:
                pass
    finally:
        os.close(dolgu)
    r = wine.kur("/sessiz")
    assert r.kod == 1, r
    assert agac(d) == once
    assert not any(gecici_mi(p.name) for p in d.iterdir())


@pytest.fixture(scope="module")
def surumler(wine_oturumu):
    """The two releases of the large payload the test build embeds: relative path -> bytes."""
    return [agac(wine_oturumu.derleme / ("buyuk-payload-%d" % n)) for n in (1, 2)]


def test_oldurulen_guncelleme_yarim_dosya_birakmaz_sonraki_tamamlar(wine, surumler):
    startup = hexagon(wine)
    d = startup / "Vornik Rudir"
    eski, yeni = surumler
    program = [wine.derleme / ("buyuk-%d" % n) / "VornikRudir-Kurulum.exe" for n in (1, 2)]
    assert wine.kur("/sessiz", program=program[0]).kod == 0
    basla = time.time()
    assert wine.kur("/sessiz", program=program[1]).kod == 0
    sure = time.time() - basla
    rastgele = random.Random(9)
    for _ in range(4):
        assert wine.kur("/sessiz", program=program[0]).kod == 0
        surec = wine.baslat("/sessiz", program=program[1])
        time.sleep(rastgele.uniform(0.05, sure))
        surec.kill()  # the Windows process itself: wine runs it under its own pid
        wine.bitir(surec)
        for ad, veri in agac(d).items():
            if gecici_mi(os.path.basename(ad)):
                continue
            assert veri in (eski[ad], yeni[ad]), ad
        assert {ad for ad in agac(d) if not gecici_mi(os.path.basename(ad))} == set(eski)
    r = wine.kur("/sessiz", program=program[1])
    assert r.kod == 0, r
    assert agac(d) == yeni


def test_cok_derin_eski_klasor_cokmeden_silinir_ya_da_bildirilir(wine, payload):
    startup = hexagon(wine)
    eski = startup / "VornikRudir"
    eski.mkdir()
    fd = os.open(eski, os.O_RDONLY)
    try:
        for _ in range(10000):  # deeper than any path a Unix call takes whole
            os.mkdir("a", dir_fd=fd)
            alt = os.open("a", os.O_RDONLY, dir_fd=fd)
            os.close(fd)
            fd = alt
    finally:
        os.close(fd)
    try:
        # Wine resolves a path one element at a time, so each call at depth n costs n steps: this takes minutes.
        r = wine.kur("/sessiz")
        assert r.kod == 0, r
        satir = wine.log()[2]
        assert satir == 'eski klasör silindi: "VornikRudir"' or satir.startswith(
            'eski klasör silinemedi "VornikRudir": '), satir
        assert "kuruldu: " + STARTUP + "\\Vornik Rudir" in wine.log()
    finally:
        subprocess.run(["rm", "-rf", str(eski)], check=True)
