"""What the shipped executable carries besides code, read back with pefile."""
import hashlib
import json
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

import pefile
import pytest
from cryptography import x509

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
KAYNAK = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(KAYNAK / "tests"))
from yayinlar import yayin_derle  # noqa: E402


@pytest.fixture(scope="module")
def pe(derleme):
    return pefile.PE(str(derleme / "VornikRudir-Kurulum.exe"))


def kaynaklar(pe):
    """{(type, id): (language, bytes)} of every resource."""
    sonuc = {}
    for tur in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for kimlik in tur.directory.entries:
            for dil in kimlik.directory.entries:
                veri = pe.get_data(dil.data.struct.OffsetToData, dil.data.struct.Size)
                sonuc[(tur.id, kimlik.id)] = (dil.id, veri)
    return sonuc


def test_her_kaynak_abd_ingilizcesinde(pe):
    diller = {anahtar: dil for anahtar, (dil, _) in kaynaklar(pe).items()}
    assert set(diller.values()) == {0x0409}
    assert {tur for tur, _ in diller} == {RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST}


def test_manifest(pe):
    _, veri = kaynaklar(pe)[(RT_MANIFEST, 1)]
    kok = ET.fromstring(veri)
    ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
          "uyum": "urn:schemas-microsoft-com:compatibility.v1",
          "ws": "http://schemas.microsoft.com/SMI/2005/WindowsSettings"}
    kimlik = kok.find("v1:assemblyIdentity", ns).attrib
    assert kimlik == {"type": "win32", "name": "Orvant.Vornik.Kurulum", "version": "1.0.0.0",
                      "processorArchitecture": "amd64"}
    assert kok.find("v1:description", ns).text == "Vornik Alphacam eklenti kurulumu"
    duzey = kok.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", ns).attrib
    assert duzey == {"level": "asInvoker", "uiAccess": "false"}
    sistemler = {e.attrib["Id"] for e in kok.findall("uyum:compatibility/uyum:application/uyum:supportedOS", ns)}
    assert sistemler == {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"}
    assert kok.find("v3:application/v3:windowsSettings/ws:dpiAware", ns).text == "true"


def test_surum_kaynagi(pe):
    sabit = pe.VS_FIXEDFILEINFO[0]
    assert (sabit.FileVersionMS, sabit.FileVersionLS) == (0x00010004, 0)
    assert (sabit.ProductVersionMS, sabit.ProductVersionLS) == (0x00010004, 0)
    assert (sabit.FileOS, sabit.FileType) == (0x40004, 1)
    tablolar = [t for bilgi in pe.FileInfo[0] if hasattr(bilgi, "StringTable") for t in bilgi.StringTable]
    assert [t.LangID for t in tablolar] == [b"040904B0"]
    assert tablolar[0].entries == {
        b"Comments": b"Surum 1.4.0 - Yayin: 2026-09-29 15:32",
        b"CompanyName": b"Orvant",
        b"FileDescription": b"Vornik Rudir Alphacam eklenti kurulumu",
        b"FileVersion": b"1.4.0.0",
        b"InternalName": b"vornik-kurucu",
        b"LegalCopyright": b"Copyright (C) 2026 Orvant",
        b"OriginalFilename": b"VornikRudir-Kurulum.exe",
        b"ProductName": b"Vornik Rudir",
        b"ProductVersion": b"1.4.0",
    }
    ceviriler = [v.entry for bilgi in pe.FileInfo[0] if hasattr(bilgi, "Var") for v in bilgi.Var]
    assert ceviriler == [{b"Translation": "0x0409 0x04b0"}]


def test_iki_simge_grubu_kendi_goruntuleriyle(pe):
    k = kaynaklar(pe)
    gruplar = sorted(kimlik for tur, kimlik in k if tur == RT_GROUP_ICON)
    assert gruplar == [2, 32512]
    kullanilan = []
    for grup in gruplar:
        _, veri = k[(RT_GROUP_ICON, grup)]
        _, tur, sayi = struct.unpack_from("<HHH", veri)
        assert (tur, sayi) == (1, 6)
        boyutlar = []
        for i in range(sayi):
            gen, yuk, _, _, duzlem, bit, uzunluk, kimlik = struct.unpack_from("<BBBBHHIH", veri, 6 + 14 * i)
            assert (duzlem, bit) == (1, 32)
            boyut = gen or 256
            assert (yuk or 256) == boyut
            boyutlar.append(boyut)
            _, goruntu = k[(RT_ICON, kimlik)]
            assert len(goruntu) == uzunluk
            kullanilan.append(kimlik)
            if boyut == 256:
                assert goruntu[:8] == b"\x89PNG\r\n\x1a\n"
                genislik, yukseklik, derinlik, renk = struct.unpack_from(">IIBB", goruntu, 16)
                assert (genislik, yukseklik, derinlik, renk) == (256, 256, 16, 2)  # RGB, 16 bits, no alpha
            else:
                bas, g, y, _, bitler = struct.unpack_from("<IiiHH", goruntu)
                assert (bas, g, y, bitler) == (40, boyut, 2 * boyut, 32)
        assert boyutlar == [256, 128, 64, 48, 32, 16]
    assert len(set(kullanilan)) == 12  # no image shared between the groups


def test_pe_basligi_ve_iceri_alinanlar(pe):
    assert pe.FILE_HEADER.Machine == 0x8664
    assert pe.OPTIONAL_HEADER.Subsystem == 2  # graphical
    ozellik = pe.OPTIONAL_HEADER.DllCharacteristics
    assert ozellik & 0x40 and ozellik & 0x100  # ASLR, DEP
    assert pe.FILE_HEADER.TimeDateStamp == 0
    dller = sorted(e.dll.decode().lower() for e in pe.DIRECTORY_ENTRY_IMPORT)
    assert dller == ["advapi32.dll", "kernel32.dll", "msvcrt.dll", "ntdll.dll"]


def derle(kaynak, klasor, *ayarlar, ortam=None):
    """Configures and builds a release in a folder of its own; yields each step's output."""
    komut = ["cmake", "-S", str(kaynak), "-B", str(klasor), "-G", "Ninja",
             "-DCMAKE_TOOLCHAIN_FILE=%s" % (kaynak / "cmake" / "mingw-w64.cmake"), "-DCMAKE_BUILD_TYPE=MinSizeRel",
             *ayarlar]
    temiz = {k: v for k, v in os.environ.items() if not k.startswith("KURULUM_IMZA_")}
    for k in (komut, ["cmake", "--build", str(klasor)]):
        r = subprocess.run(k, capture_output=True, text=True, env=dict(temiz, **(ortam or {})))
        assert r.returncode == 0, r.stdout + r.stderr
        yield r.stdout + r.stderr


def projeli_payload(klasor):
    klasor.mkdir()
    (klasor / "Vornik Rudir.arb").write_bytes(b"proje-icerigi-0001")
    return klasor


def test_baska_klasordeki_derleme_ayni_baytlar(derleme):
    """The sample payload built as a release elsewhere (a path with a blank) gives the test build's bytes."""
    assert yayin_derle(derleme, "1.4.0", "ikinci derleme").read_bytes() == \
        (derleme / "ornek" / "VornikRudir-Kurulum.exe").read_bytes()


def test_payload_degisince_yeni_baytlar_gomulur(kaynak, tmp_path):
    payload = projeli_payload(tmp_path / "payload")
    (payload / "alt").mkdir(parents=True)
    (payload / "a.txt").write_bytes(b"ilk-icerik-1111")
    klasor = tmp_path / "derleme"
    exe = klasor / "VornikRudir-Kurulum.exe"
    list(derle(kaynak, klasor, "-DKURULUM_PAYLOAD=%s" % payload))
    assert b"ilk-icerik-1111" in exe.read_bytes()
    for degisiklik, aranan in [(lambda: (payload / "a.txt").write_bytes(b"yeni-icerik-2222"), b"yeni-icerik-2222"),
                               (lambda: (payload / "alt" / "b.bmp").write_bytes(b"eklenen-3333"), b"eklenen-3333"),
                               (lambda: (payload / "alt" / "b.bmp").write_bytes(b"degisen-4444"), b"degisen-4444")]:
        degisiklik()
        subprocess.run(["cmake", "--build", str(klasor)], check=True, capture_output=True)
        assert aranan in exe.read_bytes()
    (payload / "a.txt").unlink()
    subprocess.run(["cmake", "--build", str(klasor)], check=True, capture_output=True)
    assert b"yeni-icerik-2222" not in exe.read_bytes()


class ZamanDamgasiAraci:
    """The local time-stamp authority, run as the tool the release checklist names."""

    def __init__(self, klasor):
        self.surec = subprocess.Popen([sys.executable, str(KAYNAK / "tools" / "zaman_damgasi.py"), "--port", "0",
                                       str(klasor)], stdout=subprocess.PIPE, text=True)
        self.url = self.surec.stdout.readline().split()[1]
        self.ca = self.surec.stdout.readline().split(None, 1)[1].strip()
        self.cikti = ""

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.surec.terminate()
        self.cikti = self.surec.communicate(timeout=30)[0]


def sertifika_yap(klasor, parola):
    sertifika, anahtar = klasor / "sertifika.pem", klasor / "anahtar.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-keyout", anahtar, "-out", sertifika,
                    "-days", "2", "-subj", "/CN=Vornik Deneme", "-passout", "pass:" + parola,
                    "-addext", "extendedKeyUsage=codeSigning"],
                   check=True, capture_output=True)
    return sertifika, anahtar


def son_gecerli_gun(sertifika):
    return x509.load_pem_x509_certificate(Path(sertifika).read_bytes()).not_valid_after.date()


def kisa_omur_uyarisi_disinda(satirlar):
    """A summary's lines but the warning a test certificate's short life brings."""
    return [s for s in satirlar if not s.startswith("WARNING: the certificate expires in ")]


def test_imzalama_zaman_damgasi_ve_parolanin_gizliligi(kaynak, tmp_path, ozet):
    """A signed build with other settings, which the version resource follows: first without a time stamp,
    then with one; the summary says which, also on a build that relinks nothing."""
    parola = "gizli-Parola-7431"
    sertifika, anahtar = sertifika_yap(tmp_path, parola)
    payload = projeli_payload(tmp_path / "payload")
    klasor = tmp_path / "imzali"
    exe = klasor / "VornikRudir-Kurulum.exe"
    telif = 'Telif © 2027 "Orvant" A\\Ş'
    # Certificate and key through the environment here; cache variables serve as well.
    imza = {"KURULUM_IMZA_PAROLA": parola, "KURULUM_IMZA_SERTIFIKA": str(sertifika),
            "KURULUM_IMZA_ANAHTAR": str(anahtar)}
    cikti = "".join(derle(kaynak, klasor, "-DKURULUM_SURUM=2.10.3", "-DKURULUM_PAYLOAD=%s" % payload,
                          "-DKURULUM_YAYIN=2027-01-02 03:04", "-DKURULUM_TELIF=" + telif, "-DKURULUM_URUN=",
                          "-DKURULUM_DAGITIM= Vornik  Rudir", ortam=imza))
    ortak = ["Installer: %s" % exe, "  Version:      2.10.3", "  Release date: 2027-01-02 03:04",
             "  Payload:      1 files, 18 bytes from %s" % payload,
             "  SHA-256 of Vornik Rudir.arb: " + hashlib.sha256(b"proje-icerigi-0001").hexdigest(),
             "  Signed:       yes", "  Signing key:  file",
             "  Certificate:  CN=Vornik Deneme, valid until %s" % son_gecerli_gun(sertifika)]
    assert kisa_omur_uyarisi_disinda(ozet(cikti)) == ortak + [
        "  Time-stamped: no",
        "WARNING: signed without a time stamp: the signature stops validating when the certificate expires; "
        "set KURULUM_IMZA_ZAMAN_DAMGASI to your CA's RFC 3161 server"]

    with ZamanDamgasiAraci(tmp_path / "tsa") as tsa:
        ortam = dict(os.environ, **imza)
        # A list of servers, the first of which is down.
        for komut in (["cmake", "-DKURULUM_IMZA_ZAMAN_DAMGASI=http://127.0.0.1:9/;" + tsa.url, str(klasor)],
                      ["cmake", "--build", str(klasor)], ["cmake", "--build", str(klasor)]):
            r = subprocess.run(komut, capture_output=True, text=True, env=ortam)
            assert r.returncode == 0, r.stdout + r.stderr
            cikti += r.stdout + r.stderr
            if komut[1] == "--build":
                assert kisa_omur_uyarisi_disinda(ozet(r.stdout + r.stderr)) == ortak + ["  Time-stamped: yes"]
        assert "Linking" not in r.stdout  # the last build relinked nothing
    # One time stamp each for the executable, the package's custom action and the MSI package built from them.
    assert tsa.cikti.splitlines() == ["zaman_damgasi: request %d answered" % i for i in (1, 2, 3)]
    assert "MSI package: %s\n" % exe.with_suffix(".msi") in r.stdout
    msi_ozeti = r.stdout.split("MSI package:")[1].splitlines()
    assert "  Signed:       yes" in msi_ozeti and "  Time-stamped: yes" in msi_ozeti
    # The first build after the change named the server that failed, once for each file it signed.
    assert ["imzala.sh: time-stamp server http://127.0.0.1:9/: connection refused (signing %s)" % ad
            for ad in ("VornikRudir-Kurulum.exe", "vornik-eylem.dll", "VornikRudir-Kurulum.msi")] == \
        [s for s in cikti.splitlines() if s.startswith("imzala.sh: time-stamp server")]

    pe = pefile.PE(str(exe))
    sabit = pe.VS_FIXEDFILEINFO[0]
    assert (sabit.FileVersionMS, sabit.FileVersionLS) == (0x0002000A, 0x00030000)
    dizgiler = [t.entries for bilgi in pe.FileInfo[0] if hasattr(bilgi, "StringTable") for t in bilgi.StringTable][0]
    assert {k: v.decode() for k, v in dizgiler.items() if k != b"InternalName" and k != b"OriginalFilename"} == {
        b"Comments": "Surum 2.10.3 - Yayin: 2027-01-02 03:04", b"CompanyName": "Orvant",
        b"FileDescription": "Vornik  Rudir Alphacam eklenti kurulumu", b"FileVersion": "2.10.3.0",
        b"LegalCopyright": telif, b"ProductName": "Vornik  Rudir", b"ProductVersion": "2.10.3"}
    pe.close()
    # As the release checklist gives it for a self-made certificate: the executable and the MSI package.
    for dosya in (exe, klasor / "uretilen" / "imzali" / "vornik-eylem.dll", exe.with_suffix(".msi")):
        r = subprocess.run(["osslsigncode", "verify", "-CAfile", sertifika, "-TSA-CAfile", tsa.ca, "-in", dosya],
                           capture_output=True, text=True)
        assert r.returncode == 0, r.stdout + r.stderr
        assert "Signature verification: ok" in r.stdout.splitlines()
        assert "Timestamp Server Signature verification: ok" in r.stdout.splitlines()
        assert "Issuer: /CN=Deneme Zaman Damgasi CA" in r.stdout
    # The bill of materials lists the files as signed, with the tool that signed them; the sums check.
    belge = json.loads((klasor / "VornikRudir-Kurulum.cdx.json").read_text(encoding="utf-8"))
    ozetler = {b["name"]: b["hashes"][0]["content"] for b in belge["components"] if b["type"] == "file"}
    for dosya in (exe, exe.with_suffix(".msi")):
        assert ozetler[dosya.name] == hashlib.sha256(dosya.read_bytes()).hexdigest()
    assert "osslsigncode" in {b["name"] for b in belge["metadata"]["tools"]["components"]}
    r = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=klasor, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout + r.stderr
    assert parola not in cikti
    for kok, _, dosyalar in os.walk(klasor):
        for ad in dosyalar:
            with open(os.path.join(kok, ad), "rb") as f:
                assert parola.encode() not in f.read(), os.path.join(kok, ad)


@pytest.fixture(scope="module")
def imzasiz_derleme(kaynak, tmp_path_factory):
    """A release build that each failing signature configures again: its build then relinks and signs alone."""
    kok = tmp_path_factory.mktemp("imzasiz")
    klasor = kok / "derleme"
    list(derle(kaynak, klasor, "-DKURULUM_PAYLOAD=%s" % projeli_payload(kok / "payload")))
    return klasor


@pytest.mark.parametrize("neden,parola,zaman", [
    ("the key could not be read (wrong or missing password in KURULUM_IMZA_PAROLA)", "yanlis", False),
    ("the key could not be read (wrong or missing password in KURULUM_IMZA_PAROLA)", "", False),
    ("no time stamp from http://127.0.0.1:9/", "dogru", True),
])
def test_imzalanamayan_derleme_basarisiz_olur_program_birakmaz(kaynak, tmp_path, imzasiz_derleme, neden, parola,
                                                             zaman):
    sertifika, anahtar = sertifika_yap(tmp_path, "dogru")
    klasor = imzasiz_derleme
    ortam = dict(os.environ, KURULUM_IMZA_PAROLA=parola)
    ayarlar = ["-DKURULUM_IMZA_SERTIFIKA=%s" % sertifika, "-DKURULUM_IMZA_ANAHTAR=%s" % anahtar,
               # nothing listens there
               "-DKURULUM_IMZA_ZAMAN_DAMGASI=%s" % ("http://127.0.0.1:9/" if zaman else "")]
    next(derle(kaynak, klasor, *ayarlar))  # configures only: the next build signs again
    exe = klasor / "VornikRudir-Kurulum.exe"
    for _ in range(2):  # and the next build does not take the failed one as done
        r = subprocess.run(["cmake", "--build", str(klasor)], capture_output=True, text=True, env=ortam)
        assert r.returncode != 0
        satirlar = (r.stdout + r.stderr).splitlines()
        # The cause ends the build's output (but for ninja's own closing line), after a short echo of the step.
        assert satirlar[-2:] == ["imzala.sh: signing failed: %s; %s removed" % (neden, exe),
                                 "ninja: build stopped: subcommand failed."], satirlar
        komut = satirlar[satirlar.index(next(s for s in satirlar if s.startswith("FAILED: "))) + 1]
        assert "tools/yayinla.py" in komut and len(komut) < 80 + 2 * len(str(klasor)) + len(str(kaynak)), komut
        assert "error:" not in r.stdout + r.stderr  # none of OpenSSL's error queue
        assert not exe.exists() and not exe.with_suffix(".msi").exists()


def test_ayni_baytli_dosyalar_bir_kez_gomulur_dizin_gezinti_sirasinda(derleme):
    exe = (derleme / "ikiz" / "VornikRudir-Kurulum.exe").read_bytes()
    assert exe.count("ikiz-icerik-7f3a9c: aynı baytlar, üç ad".encode()) == 1
    assert exe.count(b"baska-icerik-51e2") == 1 and exe.count(b"baska-icerik-51e3") == 1
    # The index, as generated: every entry in walk order (each folder right before its contents).
    dizin = (derleme / "uretilen" / "ikiz-kurulum" / "payload_dizin.cpp").read_text()
    yollar = re.findall(r'^    \{"([^"]*)", (?:true|false)', dizin, re.M)
    assert yollar == ["payload", "payload/Vornik Rudir.arb", "payload/alt", "payload/alt/derin",
                      "payload/alt/derin/ucuncu.txt", "payload/alt/kopya.bmp", "payload/alt/y",
                      "payload/alt-b.eng", "payload/alt.txt"]
    semboller = re.findall(r'^    \{"[^"]*", false, (\w+), \d+\}', dizin, re.M)
    assert len(semboller) == 6 and len(set(semboller)) == 4


def test_kod_ve_calisma_zamani_160_kb_icinde(derleme):
    """The executable minus the payload's bytes (each distinct content once) and the icon groups: code,
    runtime, tables, headers and page padding. A guard against growth, not a figure to squeeze: a library
    helper that comes back, or a feature that drags in far more than it needs, shows here first."""
    exe = derleme / "ornek" / "VornikRudir-Kurulum.exe"
    icerikler = {p.read_bytes() for p in (derleme / "ornek-payload").iterdir() if p.is_file()}
    pe = pefile.PE(str(exe))
    simgeler = sum(d.data.struct.Size for t in pe.DIRECTORY_ENTRY_RESOURCE.entries if t.id in (3, 14)
                   for i in t.directory.entries for d in i.directory.entries)
    bolumler = {b.Name.rstrip(b"\0").decode(): b.SizeOfRawData for b in pe.sections}
    pe.close()
    ek = exe.stat().st_size - sum(map(len, icerikler)) - simgeler
    assert ek <= 160 * 1024, "code and runtime take %d bytes; sections: %r" % (ek, bolumler)
