"""What a release build checks of its signatures: the certificate's dates and usage before anything is signed (a
file's, a token's, the one an outside signer's signature carries), and that an outside signer returns the file it
was handed with a signature added and nothing else. Certificates are made here with python3-cryptography, with the
dates each case needs."""
import datetime
import os
import subprocess
import sys
from pathlib import Path

import pytest
from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID

KAYNAK = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(Path(__file__).resolve().parent))
from test_imza import ANAHTAR, CASUS, MODUL, PIN, Jeton  # noqa: E402
from test_paket import ZamanDamgasiAraci  # noqa: E402

PROGRAM, MSI, LISTE, TOPLAMLAR = ("VornikRudir-Kurulum.exe", "VornikRudir-Kurulum.msi", "VornikRudir-Kurulum.cdx.json",
                                  "SHA256SUMS")
SIMDI = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
GUN = datetime.timedelta(days=1)


def sertifika_yaz(klasor, ad, baslangic, bitis, kod_imzalama=True, anahtar=None):
    """A self-signed certificate valid from baslangic to bitis (offsets from now), and its key: (PEM, key PEM)."""
    anahtar = anahtar or rsa.generate_private_key(public_exponent=65537, key_size=2048)
    isim = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "Orvant Yazılım " + ad)])
    yapici = (x509.CertificateBuilder().subject_name(isim).issuer_name(isim).public_key(anahtar.public_key())
              .serial_number(x509.random_serial_number()).not_valid_before(SIMDI + baslangic)
              .not_valid_after(SIMDI + bitis))
    if kod_imzalama:
        yapici = yapici.add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.CODE_SIGNING]), critical=False)
    sertifika = yapici.sign(anahtar, hashes.SHA256())
    pem, anahtar_pem = klasor / (ad + ".pem"), klasor / (ad + ".key")
    pem.write_bytes(sertifika.public_bytes(serialization.Encoding.PEM))
    anahtar_pem.write_bytes(anahtar.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                                  serialization.NoEncryption()))
    return pem, anahtar_pem


# name, valid from, valid until, code signing, the refusal (None: signs, with a warning when it is near its end)
DURUMLAR = [
    ("suresi-dolmus", -400 * GUN, -2 * GUN, True, "expired: its last valid day was %s"),
    ("henuz-gecersiz", 3 * GUN, 400 * GUN, True, "is not valid before %s UTC"),
    ("kod-imzalamaz", -GUN, 400 * GUN, False, "is not for code signing (no extendedKeyUsage codeSigning)"),
    ("on-gun-kalan", -GUN, 10 * GUN + datetime.timedelta(hours=12), True, None),
]


def beklenen_red(pem, kural, bas, son):
    sertifika = x509.load_pem_x509_certificate(pem.read_bytes())
    if "%s" in kural:
        kural %= (sertifika.not_valid_after.date() if "expired" in kural
                  else sertifika.not_valid_before.strftime("%Y-%m-%d %H:%M"))
    return "(%s) %s" % (sertifika.subject.rfc4514_string(), kural)


def calistir(komut, ortam=None):
    temiz = {k: v for k, v in os.environ.items() if not k.startswith("KURULUM_IMZA_")}
    return subprocess.run([str(k) for k in komut], capture_output=True, text=True, env=dict(temiz, **(ortam or {})))


@pytest.fixture(scope="module")
def yayin(tmp_path_factory):
    """A release folder, configured anew for each case: a changed signing setting signs again without a relink."""
    kok = tmp_path_factory.mktemp("imza-denetimi")
    (kok / "payload").mkdir()
    (kok / "payload" / "Vornik Işık.arb").write_bytes(b"proje-5521")
    klasor = kok / "derleme"
    r = calistir(["cmake", "-S", KAYNAK, "-B", klasor, "-G", "Ninja",
                  "-DCMAKE_TOOLCHAIN_FILE=%s" % (KAYNAK / "cmake" / "mingw-w64.cmake"), "-DCMAKE_BUILD_TYPE=MinSizeRel",
                  "-DKURULUM_SURUM=2.0.0", "-DKURULUM_YAYIN=2027-05-04 08:00", "-DKURULUM_PAYLOAD=%s" % (kok / "payload")])
    assert r.returncode == 0, r.stderr
    return klasor


def derle(klasor, *ayarlar, ortam=None):
    r = calistir(["cmake", *ayarlar, klasor])
    assert r.returncode == 0, r.stderr
    return calistir(["cmake", "--build", klasor], ortam)


def ciktilar_yok(klasor):
    return not any((klasor / ad).exists() for ad in (PROGRAM, MSI, LISTE, TOPLAMLAR))


def son_satir(r):
    satirlar = (r.stdout + r.stderr).splitlines()
    assert satirlar[-1] == "ninja: build stopped: subcommand failed.", satirlar
    return satirlar[-2]


@pytest.mark.parametrize("ad,bas,son,kod,kural", DURUMLAR, ids=[d[0] for d in DURUMLAR])
def test_dosyadaki_sertifika_imzalamadan_denetlenir(yayin, tmp_path, ozet, ad, bas, son, kod, kural):
    pem, anahtar = sertifika_yaz(tmp_path, ad, bas, son, kod)
    r = derle(yayin, "-DKURULUM_IMZA_SERTIFIKA=%s" % pem, "-DKURULUM_IMZA_ANAHTAR=%s" % anahtar,
              "-DKURULUM_IMZA_KOMUTU=")
    if kural:
        assert r.returncode != 0
        assert son_satir(r) == "yayinla.py: certificate %s %s; nothing is signed with it" % (
            pem, beklenen_red(pem, kural, bas, son))
        assert "imzala.sh" not in r.stdout + r.stderr and ciktilar_yok(yayin)
        return
    assert r.returncode == 0, r.stdout + r.stderr
    uyari = "WARNING: the certificate expires in 10 days (its last valid day: %s): renew it before the next release" \
        % (SIMDI + son).date()
    assert uyari in (r.stdout + r.stderr).splitlines()  # as the signing starts
    satirlar = ozet(r.stdout)
    assert "  Certificate:  CN=Orvant Yazılım %s, valid until %s" % (ad, (SIMDI + son).date()) in satirlar
    assert uyari in satirlar  # and in the summary


@pytest.fixture(scope="module")
def jeton(tmp_path_factory):
    """The signing tests' token, and on it a lapsed certificate (object "dolmus") beside the valid one."""
    j = Jeton(tmp_path_factory.mktemp("jeton"))
    j.dolmus, _ = sertifika_yaz(j.klasor, "jetonda-dolmus", -400 * GUN, -GUN)
    j.jetona_yaz(j.dolmus, "dolmus")
    return j


def test_jetondaki_sertifika_okunup_denetlenir(jeton):
    """Read without a login and refused."""
    pem = jeton.dolmus
    r = calistir([sys.executable, KAYNAK / "tools" / "sertifika.py", "pkcs11:token=vornik-deneme;object=dolmus;type=cert",
                  MODUL], jeton.ortam)
    assert r.returncode == 1
    sertifika = x509.load_pem_x509_certificate(pem.read_bytes())
    assert r.stdout.splitlines() == ["CN=Orvant Yazılım jetonda-dolmus, valid until %s" % sertifika.not_valid_after.date()]
    assert r.stderr.splitlines() == ["sertifika.py: certificate pkcs11:token=vornik-deneme;object=dolmus;type=cert: "
                                     "expired: its last valid day was %s" % sertifika.not_valid_after.date()]
    # The one the signing tests use passes.
    r = calistir([sys.executable, KAYNAK / "tools" / "sertifika.py", "pkcs11:token=vornik-deneme;object=imza;type=cert",
                  MODUL], jeton.ortam)
    assert r.returncode == 0 and r.stdout.startswith("CN=Vornik Jeton Deneme, valid until "), r.stdout + r.stderr


def test_jetondaki_dolmus_sertifikayla_derleme_hic_imzalamaz(jeton, yayin, tmp_path):
    """In a build: the token's certificate is refused before any login reaches the token (opensc's logging module
    counts them)."""
    kayit = tmp_path / "p11.log"
    r = derle(yayin, "-DKURULUM_IMZA_SERTIFIKA=pkcs11:token=vornik-deneme;object=dolmus;type=cert",
              "-DKURULUM_IMZA_ANAHTAR=" + ANAHTAR, "-DKURULUM_IMZA_PKCS11_MODULU=%s" % CASUS, "-DKURULUM_IMZA_KOMUTU=",
              ortam=dict(jeton.ortam, KURULUM_IMZA_PAROLA=PIN, PKCS11SPY=str(MODUL), PKCS11SPY_OUTPUT=str(kayit)))
    assert r.returncode != 0
    assert son_satir(r).startswith("yayinla.py: certificate pkcs11:token=vornik-deneme;object=dolmus;type=cert "
                                   "(CN=Orvant Yazılım jetonda-dolmus) expired: its last valid day was ")
    assert kayit.read_text(errors="replace").count("C_Login") == 0
    assert ciktilar_yok(yayin)


IMZACI = '''#!/usr/bin/python3
"""A stand-in for a cloud signing service's tool: signs the file it is given in place with the test key; with
BOZ=1 it first changes the file beyond what a signature adds."""
import os, subprocess, sys
dosya = sys.argv[1]
if os.environ.get("BOZ") == "1":
    if dosya.endswith(".msi"):
        subprocess.run(["msibuild", dosya, "-q", "UPDATE `Property` SET `Value` = '0' WHERE `Property` = 'ARPNOREPAIR'"],
                       check=True)
    else:
        with open(dosya, "r+b") as f:
            f.seek(0x4E)
            f.write(b"X")  # the DOS stub's "This program cannot be run in DOS mode"
zaman = ["-ts", os.environ["IMZACI_ZAMAN"]] if os.environ.get("IMZACI_ZAMAN") else []
subprocess.run(["osslsigncode", "sign", "-certs", os.environ["IMZACI_SERTIFIKA"], "-key", os.environ["IMZACI_ANAHTAR"],
                "-h", "sha256", *zaman, "-in", dosya, "-out", dosya + ".imzali"], check=True, stdout=subprocess.DEVNULL)
os.replace(dosya + ".imzali", dosya)
'''


@pytest.fixture(scope="module")
def imzaci(tmp_path_factory):
    klasor = tmp_path_factory.mktemp("imzaci")
    betik = klasor / "bulut-imza"
    betik.write_text(IMZACI)
    betik.chmod(0o755)
    return betik


@pytest.mark.parametrize("durum", ["imzalar", "program-bozulur", "msi-bozulur", "suresi-dolmus"])
def test_disaridaki_imzaci_dogrulanir(yayin, imzaci, tmp_path, ozet, durum):
    """The signer's command is handed the executable, then the MSI package built from the signed executable; what it
    returns must verify (against KURULUM_IMZA_CA), carry a valid code-signing certificate and differ from what it
    was handed only in its signature."""
    if durum == "suresi-dolmus":
        pem, anahtar = sertifika_yaz(tmp_path, "imzaci", -400 * GUN, -GUN)
    else:
        pem, anahtar = sertifika_yaz(tmp_path, "imzaci", -GUN, 400 * GUN)
    ortam = {"IMZACI_SERTIFIKA": str(pem), "IMZACI_ANAHTAR": str(anahtar),
             "BOZ": "1" if durum.endswith("bozulur") else "0"}
    if durum == "msi-bozulur":  # the executable comes back as it should, the package does not
        (tmp_path / "imzaci").write_text('#!/bin/sh\ncase "$1" in *.msi) export BOZ=1 ;; *) export BOZ=0 ;; esac\n'
                                         'exec %s "$1"\n' % imzaci)
        (tmp_path / "imzaci").chmod(0o755)
        komut = tmp_path / "imzaci"
    else:
        komut = imzaci
    ca = pem
    with ZamanDamgasiAraci(tmp_path / "tsa") as tsa:
        if durum == "imzalar":  # time-stamped too: the CA file holds the time-stamp authority's CA as well
            ortam["IMZACI_ZAMAN"] = tsa.url
            ca = tmp_path / "ca.pem"
            ca.write_bytes(pem.read_bytes() + Path(tsa.ca).read_bytes())
        r = derle(yayin, "-DKURULUM_IMZA_SERTIFIKA=", "-DKURULUM_IMZA_ANAHTAR=", "-DKURULUM_IMZA_KOMUTU=%s" % komut,
                  "-DKURULUM_IMZA_CA=%s" % ca, ortam=ortam)
    if durum == "imzalar":
        assert r.returncode == 0, r.stdout + r.stderr
        satirlar = r.stdout.splitlines()
        assert ozet(r.stdout) == [s for s in ozet(r.stdout) if not s.startswith("WARNING")]  # no warning
        assert {"  Signed:       yes", "  Signing key:  command", "  Time-stamped: yes",
                "  Certificate:  CN=Orvant Yazılım imzaci, valid until %s" % (SIMDI + 400 * GUN).date()} <= set(
                    ozet(r.stdout))
        assert "  Time-stamped: yes" in satirlar[satirlar.index("MSI package: %s" % (yayin / MSI)):]
        for ad in (PROGRAM, MSI):
            d = calistir(["osslsigncode", "verify", "-CAfile", pem, "-in", yayin / ad])
            assert d.returncode == 0 and "Signature verification: ok" in d.stdout.splitlines(), d.stdout
        # The package carries the executable as signed.
        assert _cabinette(yayin)
        return
    assert r.returncode != 0
    beklenen = {
        "program-bozulur": "yayinla.py: the signing command changed %s beyond its signature: refused" % PROGRAM,
        "msi-bozulur": "yayinla.py: the signing command changed %s beyond its signature: refused" % MSI,
        "suresi-dolmus": "yayinla.py: certificate in the signature of %s (CN=Orvant Yazılım imzaci) expired: its last "
                         "valid day was %s; nothing is signed with it" % (PROGRAM, (SIMDI - GUN).date()),
    }[durum]
    assert son_satir(r) == beklenen
    assert ciktilar_yok(yayin)


def _cabinette(klasor):
    """The MSI package's cabinet holds the signed executable: extracted with msiextract (msitools)."""
    hedef = klasor.parent / "acilan"
    subprocess.run(["msiextract", "-C", str(hedef), str(klasor / MSI)], check=True, capture_output=True)
    bulunan = list(hedef.rglob(PROGRAM))
    return len(bulunan) == 1 and bulunan[0].read_bytes() == (klasor / PROGRAM).read_bytes()
