"""Signing with a key that never leaves its token: a SoftHSM2 token made here, in a folder of its own, signs copies of
the test build's executable, of the MSI package's custom action and of an MSI package made from them through
tools/imzala.sh (osslsigncode with OpenSSL's pkcs11 engine); the release settings that name a token are checked
when the build is configured."""
import json
import os
import shutil
import socket
import subprocess
import threading
from pathlib import Path

import pytest

from test_paket import ZamanDamgasiAraci

KAYNAK = Path(__file__).resolve().parents[2]
IMZALA = KAYNAK / "tools" / "imzala.sh"
MODUL = Path("/usr/lib/softhsm/libsofthsm2.so")
CASUS = Path("/usr/lib/x86_64-linux-gnu/pkcs11/pkcs11-spy.so")  # opensc's: logs each call, then passes it on
PIN = "Jeton-Pin-5274"
ANAHTAR = "pkcs11:token=vornik-deneme;object=imza;type=private"


def calistir(*komut, **secenekler):
    r = subprocess.run([str(k) for k in komut], capture_output=True, text=True, **secenekler)
    assert r.returncode == 0, r.stdout + r.stderr
    return r.stdout


class Jeton:
    """A SoftHSM2 token: an RSA key generated on it, sensitive and never extractable, and certificates for that key:
    a self-signed one (as a file and on the token) and one that an intermediate CA issued (on the token)."""

    def __init__(self, klasor):
        self.klasor = klasor
        (klasor / "jetonlar").mkdir()
        ayar = klasor / "softhsm2.conf"
        ayar.write_text("directories.tokendir = %s\nobjectstore.backend = file\nlog.level = ERROR\n"
                        % (klasor / "jetonlar"))
        self.ortam = {k: v for k, v in os.environ.items() if not k.startswith("KURULUM_IMZA_")}
        self.ortam["SOFTHSM2_CONF"] = str(ayar)
        motor = klasor / "openssl.cnf"  # for openssl itself; osslsigncode is given the module
        motor.write_text("openssl_conf = ayar\n[ayar]\nengines = motorlar\n[motorlar]\npkcs11 = p11\n"
                         "[p11]\nMODULE_PATH = %s\n" % MODUL)
        self.openssl_ortami = dict(self.ortam, OPENSSL_CONF=str(motor))

        calistir("softhsm2-util", "--init-token", "--free", "--label", "vornik-deneme", "--so-pin", "87654321",
                 "--pin", PIN, env=self.ortam)
        self.arac("--keypairgen", "--key-type", "rsa:2048", "--id", "01", "--label", "imza", "--sensitive",
                  "--private")
        nesneler = self.arac("--list-objects")
        ozel = nesneler[nesneler.index("Private Key Object"):]
        assert "sensitive" in ozel and "never extractable" in ozel, nesneler

        self.sertifika = klasor / "imza.pem"  # self-signed, with the token's key
        calistir("openssl", "req", "-x509", "-new", "-engine", "pkcs11", "-keyform", "engine", "-key", ANAHTAR,
                 "-passin", "pass:" + PIN, "-subj", "/CN=Vornik Jeton Deneme", "-days", "2",
                 "-addext", "extendedKeyUsage=codeSigning", "-out", self.sertifika, env=self.openssl_ortami)
        self.jetona_yaz(self.sertifika, "imza")

        # A CA with an intermediate, as a public CA issues: the token holds the certificate, the file its issuers.
        self.kok = klasor / "kok.pem"
        calistir("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", klasor / "kok.key",
                 "-subj", "/CN=Vornik Deneme Kok CA", "-days", "2", "-out", self.kok)
        (klasor / "ara.cnf").write_text("basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n")
        (klasor / "yaprak.cnf").write_text("basicConstraints=CA:FALSE\nextendedKeyUsage=codeSigning\n")
        calistir("openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", klasor / "ara.key",
                 "-subj", "/CN=Vornik Deneme Ara CA", "-out", klasor / "ara.csr")
        self.ara = klasor / "ara.pem"
        calistir("openssl", "x509", "-req", "-in", klasor / "ara.csr", "-CA", self.kok, "-CAkey", klasor / "kok.key",
                 "-CAcreateserial", "-days", "2", "-extfile", klasor / "ara.cnf", "-out", self.ara)
        calistir("openssl", "req", "-new", "-engine", "pkcs11", "-keyform", "engine", "-key", ANAHTAR,
                 "-passin", "pass:" + PIN, "-subj", "/CN=Vornik Jeton Ara Imzali", "-out", klasor / "yaprak.csr",
                 env=self.openssl_ortami)
        calistir("openssl", "x509", "-req", "-in", klasor / "yaprak.csr", "-CA", self.ara, "-CAkey",
                 klasor / "ara.key", "-CAcreateserial", "-days", "2", "-extfile", klasor / "yaprak.cnf",
                 "-out", klasor / "yaprak.pem")
        self.jetona_yaz(klasor / "yaprak.pem", "imza-ara")

    def arac(self, *argumanlar):
        return calistir("pkcs11-tool", "--module", MODUL, "--token-label", "vornik-deneme", "--login", "--pin", PIN,
                        *argumanlar, env=self.ortam)

    def jetona_yaz(self, pem, etiket):
        der = pem.with_suffix(".der")
        calistir("openssl", "x509", "-in", pem, "-outform", "DER", "-out", der)
        self.arac("--write-object", der, "--type", "cert", "--id", "01", "--label", etiket)

    def imzala(self, dosya, sertifika, parola, *secenekler, modul=MODUL, ortam=None):
        """tools/imzala.sh as the build runs it, the PIN in the environment (None: not set)."""
        ortam = dict(self.ortam, **(ortam or {}))
        if parola is not None:
            ortam["KURULUM_IMZA_PAROLA"] = parola
        return subprocess.run([str(IMZALA), "-m", str(modul), *secenekler, str(dosya), str(sertifika), ANAHTAR],
                              capture_output=True, text=True, env=ortam)


@pytest.fixture(scope="module")
def jeton(tmp_path_factory):
    return Jeton(tmp_path_factory.mktemp("jeton"))


@pytest.fixture(scope="module")
def imzasizlar(derleme, tmp_path_factory):
    """The test build's executable and an MSI package made from it as a release makes its own: name -> path."""
    klasor = tmp_path_factory.mktemp("imzasiz")
    exe = derleme / "ornek" / "VornikRudir-Kurulum.exe"
    degerler = {"MSI_URUN": "Vornik Rudir", "MSI_SIRKET": "Orvant", "MSI_SIRKET_KLASORU": "Orvant",
                "MSI_DAGITIM": "Vornik Rudir", "MSI_SURUM": "1.4.0",
                "MSI_YUKSELTME_KODU": "5D1E8A43-2B7C-4F19-9A06-C3E7B18F4D52",
                "MSI_URUN_KODU": "0B6A1E52-7C1D-4E0B-9F3A-2D5C8E7A9B10",
                "MSI_BILESEN_KODU": "6F2D9C81-3A4B-4C5D-8E9F-0A1B2C3D4E5F"}
    wxs = (KAYNAK / "src" / "msi" / "kurulum.wxs.in").read_text(encoding="utf-8")
    for ad, deger in degerler.items():
        wxs = wxs.replace("@%s@" % ad, deger)
    (klasor / "kurulum.wxs").write_text(wxs, encoding="utf-8")
    msi = klasor / "VornikRudir-Kurulum.msi"
    eylem = derleme / "uretilen" / "vornik-eylem.dll"
    calistir("/usr/bin/python3", KAYNAK / "tools" / "msi_uret.py", klasor / "kurulum.wxs", exe,
             derleme / "uretilen" / "vornik.ico", "2026-09-29 15:32", msi, eylem)
    return {"VornikRudir-Kurulum.exe": exe, "VornikRudir-Kurulum.msi": msi, "vornik-eylem.dll": eylem}


def kopyala(imzasizlar, klasor):
    klasor.mkdir()
    return [shutil.copy(kaynak, klasor / ad) for ad, kaynak in imzasizlar.items()]


def dogrulama(dosya, ca, *ek):
    r = subprocess.run(["osslsigncode", "verify", "-CAfile", str(ca), *map(str, ek), "-in", str(dosya)],
                       capture_output=True, text=True)
    return r.returncode, [s.strip() for s in r.stdout.splitlines()]


@pytest.mark.parametrize("sertifika_jetonda", [False, True], ids=["sertifika-dosyada", "sertifika-jetonda"])
def test_jetondaki_anahtarla_program_ve_msi_imzalanir_zaman_damgali(jeton, imzasizlar, tmp_path, sertifika_jetonda):
    sertifika = "pkcs11:token=vornik-deneme;object=imza;type=cert" if sertifika_jetonda else jeton.sertifika
    with ZamanDamgasiAraci(tmp_path / "tsa") as tsa:
        for dosya in kopyala(imzasizlar, tmp_path / "imzali"):
            r = jeton.imzala(dosya, sertifika, PIN, "-t", tsa.url)
            assert r.returncode == 0, r.stdout + r.stderr
            assert PIN not in r.stdout + r.stderr
            kod, satirlar = dogrulama(dosya, jeton.sertifika, "-TSA-CAfile", tsa.ca)
            assert kod == 0, satirlar
            assert "Signature verification: ok" in satirlar and "Subject: /CN=Vornik Jeton Deneme" in satirlar
            assert "Timestamp Server Signature verification: ok" in satirlar
    assert tsa.cikti.splitlines() == ["zaman_damgasi: request %d answered" % i for i in (1, 2, 3)]


def test_jetondaki_sertifikaya_ara_sertifikalar_eklenir(jeton, imzasizlar, tmp_path):
    """Only the root is trusted: the signature verifies when it carries the intermediate CA's certificate."""
    sertifika = "pkcs11:token=vornik-deneme;object=imza-ara;type=cert"
    for ekli, klasor in ((False, "zincirsiz"), (True, "zincirli")):
        for dosya in kopyala(imzasizlar, tmp_path / klasor):
            r = jeton.imzala(dosya, sertifika, PIN, *(["-a", jeton.ara] if ekli else []))
            assert r.returncode == 0, r.stdout + r.stderr
            kod, satirlar = dogrulama(dosya, jeton.kok)
            assert ("Signature verification: ok" in satirlar) == ekli and (kod == 0) == ekli, satirlar


@pytest.mark.parametrize("parola,neden", [
    ("0000", "the token refused the login (wrong PIN in KURULUM_IMZA_PAROLA); not retried, as each wrong PIN "
             "brings the token closer to locking"),
    (None, "the token asks for a PIN and KURULUM_IMZA_PAROLA is empty"),
])
def test_yanlis_pin_bir_kez_denenir_dosya_birakmaz(jeton, imzasizlar, tmp_path, parola, neden):
    """Through opensc's logging module: no more than one login reaches the token, none without a PIN."""
    for dosya in kopyala(imzasizlar, tmp_path / "imzasiz"):
        kayit = tmp_path / (dosya.name + ".p11.log")
        r = jeton.imzala(dosya, jeton.sertifika, parola, modul=CASUS,
                         ortam={"PKCS11SPY": str(MODUL), "PKCS11SPY_OUTPUT": str(kayit)})
        assert r.returncode == 1
        assert (r.stdout, r.stderr.splitlines()) == ("", ["imzala.sh: signing failed: %s; %s removed" % (neden, dosya)])
        assert not dosya.exists() and not Path(str(dosya) + ".imzali").exists()
        girisler = kayit.read_text(errors="replace").count("C_Login")
        assert girisler == (1 if parola else 0)
        assert PIN not in r.stderr and "0000" not in r.stderr


def test_modulun_goremedigi_jeton_adiyla_bildirilir(jeton, imzasizlar, tmp_path):
    """The module's configuration not in the environment: SoftHSM2 then sees a token folder without the token."""
    bos = tmp_path / "bos"
    (bos / "jetonlar").mkdir(parents=True)
    (bos / "softhsm2.conf").write_text("directories.tokendir = %s\nobjectstore.backend = file\n" % (bos / "jetonlar"))
    for dosya in kopyala(imzasizlar, tmp_path / "imzasiz"):
        r = jeton.imzala(dosya, jeton.sertifika, PIN, ortam={"SOFTHSM2_CONF": str(bos / "softhsm2.conf")})
        assert r.returncode == 1
        assert r.stderr.splitlines() == [
            "imzala.sh: signing failed: the PKCS#11 module %s sees no token that %s names (is the token plugged in, "
            "and the module's own configuration, such as SOFTHSM2_CONF, in the environment?); %s removed"
            % (MODUL, ANAHTAR, dosya)]
        assert not dosya.exists()


class SessizSunucu:
    """A time-stamp server that accepts the connection and never answers."""

    def __init__(self):
        self.soket = socket.create_server(("127.0.0.1", 0))
        self.url = "http://127.0.0.1:%d/" % self.soket.getsockname()[1]
        self.baglantilar = []
        threading.Thread(target=self.kabul, daemon=True).start()

    def kabul(self):
        while True:
            try:
                self.baglantilar.append(self.soket.accept()[0])
            except OSError:
                return

    def kapat(self):
        self.soket.close()
        for b in self.baglantilar:
            b.close()


@pytest.mark.parametrize("ilk", ["kapali", "yanitsiz"])
def test_zaman_damgasi_sunuculari_sirayla_denenir_pin_bir_kez(jeton, imzasizlar, tmp_path, ilk):
    """The first server down, or one that accepts and never answers (given 3 s here): the next one time-stamps;
    with no server answering the signing fails and leaves nothing. Either way one login per file."""
    sessiz = SessizSunucu()
    ilk_url = "http://127.0.0.1:9/" if ilk == "kapali" else sessiz.url
    neden = "connection refused" if ilk == "kapali" else "no answer within 3 s"
    try:
        with ZamanDamgasiAraci(tmp_path / "tsa") as tsa:
            for sunucular, klasor in (("%s;%s" % (ilk_url, tsa.url), "damgali"), (ilk_url, "damgasiz")):
                for dosya in kopyala(imzasizlar, tmp_path / klasor):
                    kayit = tmp_path / (klasor + dosya.name + ".p11.log")
                    r = jeton.imzala(dosya, jeton.sertifika, PIN, "-s", "3", "-t", sunucular, modul=CASUS,
                                     ortam={"PKCS11SPY": str(MODUL), "PKCS11SPY_OUTPUT": str(kayit)})
                    basarisiz = "imzala.sh: time-stamp server %s: %s (signing %s)" % (ilk_url, neden, dosya.name)
                    assert kayit.read_text(errors="replace").count("C_Login") == 1
                    if klasor == "damgasiz":
                        assert r.returncode == 1
                        assert r.stderr.splitlines() == [basarisiz, "imzala.sh: signing failed: no time stamp from "
                                                         "%s; %s removed" % (ilk_url, dosya)]
                        assert not dosya.exists() and not list(dosya.parent.glob(dosya.name + ".*li"))
                        continue
                    assert r.returncode == 0 and r.stderr.splitlines() == [basarisiz], r.stderr
                    kod, satirlar = dogrulama(dosya, jeton.sertifika, "-TSA-CAfile", tsa.ca)
                    assert kod == 0 and "Timestamp Server Signature verification: ok" in satirlar, satirlar
        assert tsa.cikti.splitlines() == ["zaman_damgasi: request %d answered" % i
                                          for i in range(1, len(imzasizlar) + 1)]
    finally:
        sessiz.kapat()


def yapilandir(klasor, *ayarlar, ortam=None):
    payload = klasor.parent / "payload"
    payload.mkdir(exist_ok=True)
    (payload / "Vornik Rudir.arb").write_bytes(b"proje")
    temiz = {k: v for k, v in os.environ.items() if not k.startswith("KURULUM_IMZA_")}
    return subprocess.run(["cmake", "-S", str(KAYNAK), "-B", str(klasor), "-G", "Ninja",
                           "-DCMAKE_TOOLCHAIN_FILE=%s" % (KAYNAK / "cmake" / "mingw-w64.cmake"),
                           "-DKURULUM_PAYLOAD=%s" % payload, *ayarlar],
                          capture_output=True, text=True, env=dict(temiz, **(ortam or {})))


PIN_KURALI = "a pkcs11: URI must not hold pin-value or pin-source, as the cache keeps the URI"
MODUL_AYARI = "-DKURULUM_IMZA_PKCS11_MODULU=%s" % MODUL
SERTIFIKA_URI = "pkcs11:token=vornik-deneme;object=imza;type=cert"


@pytest.mark.parametrize("ayarlar,ortam,hata", [
    # settings, environment, the one-line error (None: configures)
    (["-DKURULUM_IMZA_ANAHTAR=%s?pin-value=%s" % (ANAHTAR, PIN), "-DKURULUM_IMZA_SERTIFIKA=/c.pem", MODUL_AYARI], {},
     "KURULUM_IMZA_ANAHTAR: " + PIN_KURALI),
    (["-DKURULUM_IMZA_SERTIFIKA=%s;pin-source=file:/p%s" % (SERTIFIKA_URI, PIN), MODUL_AYARI], {"KURULUM_IMZA_ANAHTAR": ANAHTAR},
     "KURULUM_IMZA_SERTIFIKA: " + PIN_KURALI),
    ([MODUL_AYARI], {"KURULUM_IMZA_ANAHTAR": "%s?PIN-Value=%s" % (ANAHTAR, PIN), "KURULUM_IMZA_SERTIFIKA": "/c.pem"},
     "KURULUM_IMZA_ANAHTAR: " + PIN_KURALI),
    (["-DKURULUM_IMZA_ANAHTAR=" + ANAHTAR, "-DKURULUM_IMZA_SERTIFIKA=/c.pem"], {},
     "KURULUM_IMZA_PKCS11_MODULU: required when the key is on a token"),
    (["-DKURULUM_IMZA_ANAHTAR=" + ANAHTAR, "-DKURULUM_IMZA_SERTIFIKA=/c.pem"],
     {"KURULUM_IMZA_PKCS11_MODULU": "/yok/libjeton.so"},
     'KURULUM_IMZA_PKCS11_MODULU "/yok/libjeton.so": no such file'),
    (["-DKURULUM_IMZA_ANAHTAR=/k.pem", "-DKURULUM_IMZA_SERTIFIKA=" + SERTIFIKA_URI, MODUL_AYARI], {},
     "KURULUM_IMZA_SERTIFIKA: a certificate on a token needs its key on the token"),
    (["-DKURULUM_IMZA_ANAHTAR=" + ANAHTAR, "-DKURULUM_IMZA_SERTIFIKA=" + SERTIFIKA_URI, "-DKURULUM_IMZA_PAROLA=" + PIN,
      MODUL_AYARI], {},
     "KURULUM_IMZA_PAROLA (its value not repeated): a password or PIN is never a setting, as the cache would keep it"),
    (["-DKURULUM_IMZA_ANAHTAR=" + ANAHTAR, "-DKURULUM_IMZA_SERTIFIKA=" + SERTIFIKA_URI],
     {"KURULUM_IMZA_PKCS11_MODULU": str(MODUL)}, None),
], ids=["anahtarda-pin-value", "sertifikada-pin-source", "ortamda-pin-value", "modul-yok", "modul-dosyasi-yok",
        "sertifika-jetonda-anahtar-dosyada", "pin-ayar-olarak", "jetonla"])
def test_jeton_ayarlari_yapilandirmada_denetlenir(tmp_path, ayarlar, ortam, hata):
    klasor = tmp_path / "yayin"
    r = yapilandir(klasor, *ayarlar, ortam=ortam)
    cikti = r.stdout + r.stderr
    assert PIN not in cikti
    onbellek = (klasor / "CMakeCache.txt").read_text()
    assert PIN not in onbellek  # the refused entry is removed again
    if hata:
        assert r.returncode != 0
        assert len([s for s in r.stderr.splitlines() if s.startswith("   KURULUM_IMZA_")]) == 1, r.stderr
        assert "   " + hata in r.stderr, r.stderr
        return
    assert r.returncode == 0, cikti
    # The URIs whole for the signing of both files, semicolons and all.
    yayin = json.loads((klasor / "uretilen" / "yayin.json").read_text())
    assert (yayin["imza_secenekleri"], yayin["sertifika"], yayin["anahtar"]) == (["-m", str(MODUL)], SERTIFIKA_URI,
                                                                                 ANAHTAR)
