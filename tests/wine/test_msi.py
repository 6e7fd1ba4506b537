"""The MSI package of a release build, under Wine's msiexec with /qn: install, upgrade, removal, a
failure rolled back, a downgrade refused; its tables once; two builds the same bytes.

Wine's msiexec differs from Windows' where noted: its RemoveExistingProducts removes the old product at
once (so the old package's removal action runs during an upgrade too). Exit codes go through cmd (start
/wait), whole."""
import re
import subprocess
import tempfile
import uuid
from pathlib import Path

import pytest

from conftest import KALDIRMA_ANAHTARI
from yayinlar import TURKCE

STARTUP = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup"
PROGRAM = "C:\\Program Files\\Orvant\\Vornik Rudir\\VornikRudir-Kurulum.exe"
YUKSELTME_KODU = "5D1E8A43-2B7C-4F19-9A06-C3E7B18F4D52"
KALDIRMA = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"


def urun_kodu(surum):
    return str(uuid.uuid5(uuid.UUID(YUKSELTME_KODU), "urun-" + surum)).upper()


def hexagon(wine):
    wine.kayit("HKLM\\SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR", "C:\\ALPHACAM")
    return wine.klasor(STARTUP)


def msiexec(wine, *argumanlar):
    """msiexec with /qn, waited for; its whole exit code."""
    r = wine.toplu('start "" /wait msiexec %s /qn' % " ".join(argumanlar))
    kodlar = re.findall(r"^kod (\d+)", r.cikti, re.M)
    assert kodlar, r
    return int(kodlar[0])


def paket(wine, exe):
    """The MSI beside a release executable, copied into the prefix."""
    hedef = wine.klasor("C:\\araclar") / ("%s.msi" % exe.parent.name)
    hedef.write_bytes(exe.with_suffix(".msi").read_bytes())
    return wine.windows(hedef)


def urun_kayitlari(wine):
    """The Apps & Features entries of the product: key name -> DisplayVersion."""
    r = wine.komut("reg", "query", KALDIRMA, "/s")
    assert r.kod == 0, r
    kayitlar, anahtar = {}, None
    for satir in r.cikti.splitlines():
        if satir.startswith("HKEY_"):
            anahtar = satir.rsplit("\\", 1)[1]
        m = re.match(r"^    DisplayName    REG_SZ    (.*)$", satir)
        if m and m.group(1) == "Vornik Rudir":
            degerler = wine.kayit_degerleri(KALDIRMA + "\\" + anahtar)
            kayitlar[anahtar] = degerler["DisplayVersion"][1]
    return kayitlar


@pytest.fixture
def msi_temiz(wine):
    """Removes what a test left registered with Windows Installer."""
    yield
    for surum in ("1.4.0", "1.5.0"):
        wine.toplu('start "" /wait msiexec /x {%s} /qn' % urun_kodu(surum))


def tablo(msi, ad):
    # In a folder of its own: msiinfo writes a table's binary cells into Binary/ there.
    with tempfile.TemporaryDirectory(prefix="msiinfo-") as klasor:
        satirlar = subprocess.run(["msiinfo", "export", str(Path(msi).resolve()), ad], capture_output=True,
                                  text=True, check=True, cwd=klasor).stdout.splitlines()
    return [s.split("\t") for s in satirlar[3:]]


def test_tablolar_ve_ayni_baytlar(yayin):
    exe = yayin("1.4.0")
    msi = exe.with_suffix(".msi")
    # Built again in a folder whose path holds a blank: the same bytes.
    assert yayin("1.4.0", "ikinci derleme").with_suffix(".msi").read_bytes() == msi.read_bytes()
    sira = {s[0]: (s[1], int(s[2])) for s in tablo(msi, "InstallExecuteSequence")}
    assert sira["InstallInitialize"][1] < sira["RemoveExistingProducts"][1] < sira["ProcessComponents"][1]
    assert sira["EklentiyiKaldir"] == ('REMOVE="ALL" AND NOT UPGRADINGPRODUCTCODE', 3490)
    assert sira["EklentiyiKaldir"][1] < sira["RemoveFiles"][1]
    assert sira["EklentiyiKur"] == ('NOT REMOVE="ALL"', 6590)
    assert sira["PublishProduct"][1] < sira["EklentiyiKur"][1] < sira["InstallFinalize"][1]
    # One deferred DLL action (3073: deferred, not impersonated) each, handed its command line by an
    # immediate set-property action (51; wixl writes 2099, tools/msi_uret.py corrects it).
    program = '"[INSTALLDIR]VornikRudir-Kurulum.exe" '
    assert sorted(tablo(msi, "CustomAction")) == [
        ["EklentiyiKaldir", "3073", "KurulumEylemi", "EklentiEylemi", ""],
        ["EklentiyiKaldirVerisi", "51", "EklentiyiKaldir",
         program + '/kaldir /sessiz /msi /alphacamAcikKodu=1602 "/LOG=[KURULUMLOGU]"', ""],
        ["EklentiyiKur", "3073", "KurulumEylemi", "EklentiEylemi", ""],
        ["EklentiyiKurVerisi", "51", "EklentiyiKur",
         program + '/sessiz /msi /alphacamAcikKodu=1602 "/LOG=[KURULUMLOGU]"', ""]]
    assert sira["EklentiyiKaldirVerisi"] == ('REMOVE="ALL" AND NOT UPGRADINGPRODUCTCODE', 3480)
    assert sira["EklentiyiKurVerisi"] == ('NOT REMOVE="ALL"', 6580)
    # The action's DLL as the build made it (the same bytes from another folder), in the Binary table.
    eylem = (exe.parent / "uretilen" / "vornik-eylem.dll").read_bytes()
    assert eylem == (yayin("1.4.0", "ikinci derleme").parent / "uretilen" / "vornik-eylem.dll").read_bytes()
    assert [s[0] for s in tablo(msi, "Binary")] == ["KurulumEylemi"]
    assert subprocess.run(["msiinfo", "extract", str(msi), "Binary.KurulumEylemi"], capture_output=True,
                          check=True).stdout == eylem
    assert tablo(msi, "LaunchCondition")[0][0] == "NOT YENISURUM"
    assert sorted(tablo(msi, "Upgrade")) == sorted([
        ["{%s}" % YUKSELTME_KODU, "0.0.0", "1.4.0", "", "256", "", "ESKISURUMLER"],
        ["{%s}" % YUKSELTME_KODU, "1.4.0", "", "", "2", "", "YENISURUM"]])
    ozellik = dict(s[:2] for s in tablo(msi, "Property"))
    assert ozellik["ProductCode"] == "{%s}" % urun_kodu("1.4.0")
    assert ozellik["UpgradeCode"] == "{%s}" % YUKSELTME_KODU
    assert ozellik["ProductVersion"] == "1.4.0" and ozellik["Manufacturer"] == "Orvant"
    assert "ESKISURUMLER" in ozellik["SecureCustomProperties"].split(";")
    # The log's path is public, never secure: a standard user's repair would choose where SYSTEM writes.
    assert "KURULUMLOGU" not in ozellik["SecureCustomProperties"].split(";") and "KURULUMLOGU" not in ozellik
    ozet = subprocess.run(["msiinfo", "suminfo", str(msi)], capture_output=True, text=True, check=True).stdout
    paket_kodu = re.search(r"^Revision number \(UUID\): (\{.*\})$", ozet, re.M).group(1)
    assert re.fullmatch(r"\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}", paket_kodu), paket_kodu
    assert "Created: Tue Sep 29 15:32:00 2026" in ozet
    # Another version: another ProductCode and package code, the same UpgradeCode.
    ikinci = yayin("1.5.0").with_suffix(".msi")
    assert dict(s[:2] for s in tablo(ikinci, "Property"))["ProductCode"] == "{%s}" % urun_kodu("1.5.0")
    assert paket_kodu not in subprocess.run(["msiinfo", "suminfo", str(ikinci)], capture_output=True,
                                            text=True).stdout


def test_kurulum_yukseltme_ve_kaldirma(wine, msi_temiz, yayin, payload):
    startup = hexagon(wine)
    v14, v15 = yayin("1.4.0"), yayin("1.5.0")
    # A standalone installation before: its entry and uninstaller give way to the package's.
    assert wine.kur("/S").kod == 0
    assert wine.kayit_degerleri("HKLM\\" + KALDIRMA_ANAHTARI)
    # Removals at the next start that an earlier Uninstall of it left, and another program's: only
    # Windows writes that list, and the package's run leaves it as it is.
    wine.klasor("C:\\Disarida")
    wine.unix("C:\\Disarida\\x.dll").write_bytes(b"")
    r = wine.komut(wine.yardimci, "yenidenbaslatmada", "C:\\Program Files\\Vornik Rudir", "C:\\Disarida\\x.dll")
    assert r.kod == 0, r
    bekleyenler = wine.bekleyenler()
    assert bekleyenler == ["\\??\\C:\\Program Files\\Vornik Rudir", "", "\\??\\C:\\Disarida\\x.dll", ""], bekleyenler

    assert msiexec(wine, "/i", paket(wine, v14)) == 0
    assert wine.bekleyenler() == bekleyenler
    assert {p.name for p in (startup / "Vornik Rudir").iterdir()} == set(payload) - {".gitkeep"}
    assert wine.unix(PROGRAM).read_bytes() == v14.read_bytes()
    assert urun_kayitlari(wine) == {"{%s}" % urun_kodu("1.4.0"): "1.4.0"}
    assert not wine.unix("C:\\Program Files\\Vornik Rudir").exists()
    assert "uygulama kaydı Windows Installer'ın: {%s}" % YUKSELTME_KODU in wine.log()
    # A standalone run now adds no entry of its own.
    assert wine.kur("/S").kod == 0
    assert urun_kayitlari(wine) == {"{%s}" % urun_kodu("1.4.0"): "1.4.0"}

    assert msiexec(wine, "/i", paket(wine, v15)) == 0
    assert wine.unix(PROGRAM).read_bytes() == v15.read_bytes()
    assert urun_kayitlari(wine) == {"{%s}" % urun_kodu("1.5.0"): "1.5.0"}
    assert {p.name for p in (startup / "Vornik Rudir").iterdir()} == set(payload) - {".gitkeep"}
    assert 'surum=1.5.0' in [s for s in wine.log() if s.startswith("başlangıç:")][-1]

    assert msiexec(wine, "/x", paket(wine, v15)) == 0
    assert not (startup / "Vornik Rudir").exists()
    assert not wine.unix(PROGRAM).exists()
    assert urun_kayitlari(wine) == {}


def msi_logu(wine, dosya):
    """msiexec's verbose log: UTF-16 on Windows; Wine's is in the ANSI code page."""
    veri = wine.unix(dosya).read_bytes()
    return veri.decode("utf-16") if veri.startswith(b"\xff\xfe") else veri.decode("cp1252", "replace")


def test_alphacam_acikken_1602_geri_alinir_neden_msi_logunda(wine, msi_temiz, yayin, arac):
    """Alphacam running: the executable ends with the package's code of its own, the action with a user exit,
    msiexec with 1602 (the one code to retry). Windows rolls the package back after a user exit as after a
    failure; Wine's msiexec does not (the product stays registered with its executable installed; after a
    failure it rolls back, see below), so that is not checked here."""
    startup = hexagon(wine)
    alphacam = arac("Acam.exe")
    kod = msiexec(wine, "/i", paket(wine, yayin("1.4.0")), "/l*v", "C:\\araclar\\msi.log")
    alphacam.durdur()
    assert kod == 1602, kod
    assert not (startup / "Vornik Rudir").exists()
    # Why, in the executable's own log and in msiexec's (the cause line, passed on by the DLL action).
    assert "MESAJ: Alphacam AÇIK. Kurulum için Alphacam'i kapatıp Yeniden Dene'ye basın." in wine.log(), wine.log()
    assert wine.log(hepsi=True)[-2:] == ["neden: Alphacam açık", "çıkış kodu: 1602"]
    log = msi_logu(wine, "C:\\araclar\\msi.log")
    assert re.search(r"^.*neden: Alphacam a.{1,4}k\r?$", log, re.M), log[-3000:]


def test_baska_hata_1603_ve_kurulum_logu_ozelligi(wine, msi_temiz, yayin):
    """No Alphacam: the executable ends with 1, msiexec with 1603; KURULUMLOGU sets the executable's log."""
    kod = msiexec(wine, "/i", paket(wine, yayin("1.4.0")), "KURULUMLOGU=C:\\araclar\\vornik.log",
                  "/l*v", "C:\\araclar\\msi.log")
    assert kod == 1603, kod
    assert urun_kayitlari(wine) == {}
    assert not wine.unix(PROGRAM).exists()
    secilen = wine.log(hepsi=True, dosya=wine.unix("C:\\araclar\\vornik.log"))
    assert secilen[-2:] == ["neden: Alphacam kurulumu bulunamadı", "çıkış kodu: 1"], secilen
    assert not wine.log_dosyasi().exists() or "Alphacam kurulumu bulunamadı" not in wine.log_dosyasi().read_text()
    assert re.search(r"^.*neden: Alphacam kurulumu bulunamad.{1,2}\r?$", msi_logu(wine, "C:\\araclar\\msi.log"),
                     re.M)


def test_eski_surum_reddedilir(wine, msi_temiz, yayin):
    startup = hexagon(wine)
    assert msiexec(wine, "/i", paket(wine, yayin("1.5.0"))) == 0
    assert msiexec(wine, "/i", paket(wine, yayin("1.4.0"))) != 0
    assert urun_kayitlari(wine) == {"{%s}" % urun_kodu("1.5.0"): "1.5.0"}
    assert wine.unix(PROGRAM).read_bytes() == yayin("1.5.0").read_bytes()
    assert (startup / "Vornik Rudir").exists()
    assert msiexec(wine, "/x", paket(wine, yayin("1.5.0"))) == 0


def kayit_disa_aktar(wine, anahtar):
    """A registry key's values as `reg export` writes them (UTF-16, every letter as stored): name -> text. `reg
    query` prints each letter outside the console's code page best-fit, Işık as Isik, and would hide a wrong one."""
    dosya = wine.unix("C:\\araclar") / "disa.reg"
    dosya.parent.mkdir(parents=True, exist_ok=True)
    r = wine.komut("reg", "export", anahtar, wine.windows(dosya), "/y")
    assert r.kod == 0, r
    metin = dosya.read_bytes().decode("utf-16")
    return dict(re.findall(r'^"([^"]+)"="((?:[^"\\]|\\.)*)"\r?$', metin, re.M))


def test_turkce_adlar_paketten_windowsa_ulasir(wine, msi_temiz, yayin):
    """Orvant Yazılım's release: the MSI's database in Windows-1254, its folders with ASCII short names, its summary
    in ASCII; installed, the product's entry and its folder carry the names letter for letter."""
    hexagon(wine)
    exe = yayin("1.4.0", "turkce", TURKCE)
    msi = exe.with_suffix(".msi")
    kod_sayfasi = subprocess.run(["msiinfo", "export", str(msi), "_ForceCodepage"], capture_output=True, text=True,
                                 check=True).stdout
    assert kod_sayfasi.splitlines()[2] == "1254\t_ForceCodepage", kod_sayfasi
    ozellik = dict(s[:2] for s in tablo(msi, "Property"))
    assert (ozellik["Manufacturer"], ozellik["ProductName"]) == ("Orvant Yazılım", "Vornik Işık")
    klasorler = {s[0]: s[2] for s in tablo(msi, "Directory")}
    assert klasorler["SIRKETKLASORU"] == "ORVANT~1|Orvant Yazılım"
    assert klasorler["INSTALLDIR"] == "VORNIK~1|Vornik Rudir"
    assert tablo(msi, "LaunchCondition")[0][1].startswith("Bu bilgisayarda Vornik Işık için daha yeni bir sürüm")
    ozet = subprocess.run(["msiinfo", "suminfo", str(msi)], capture_output=True, check=True).stdout
    assert ozet.isascii() and b"Author: Orvant Yazilim\n" in ozet and b"Subject: Vornik Isik\n" in ozet

    assert msiexec(wine, "/i", paket(wine, exe)) == 0
    degerler = kayit_disa_aktar(wine, KALDIRMA + "\\{%s}" % urun_kodu("1.4.0"))
    assert (degerler["DisplayName"], degerler["Publisher"], degerler["DisplayVersion"]) == (
        "Vornik Işık", "Orvant Yazılım", "1.4.0"), degerler
    program = "C:\\Program Files\\Orvant Yazılım\\Vornik Rudir\\VornikRudir-Kurulum.exe"
    assert wine.unix(program).read_bytes() == exe.read_bytes()
    assert msiexec(wine, "/x", paket(wine, exe)) == 0
    assert not wine.unix(program).exists()
