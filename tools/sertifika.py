"""The code-signing certificate of a release: read from a file, from a token, or from the
signature of a signed file, and checked for its dates and its usage before a release
is signed with it (certificates are valid for at most 460 days since March 2026, so
one that lapsed on the day of a release is the likely failure). Debian's
python3-cryptography.

    sertifika.py FILE|pkcs11:URI [PKCS11_MODULE]    the certificate's subject, last valid day and check
"""
import datetime
import os
import subprocess
import sys
import tempfile
import urllib.parse

from cryptography import x509
from cryptography.hazmat.primitives.serialization import pkcs7
from cryptography.x509.oid import ExtendedKeyUsageOID

UYARI_GUNU = 30


def dosyadan(yol):
    """The first certificate of a PEM file (a chain starts with its own) or of a DER file."""
    with open(yol, "rb") as f:
        veri = f.read()
    bas = veri.find(b"-----BEGIN CERTIFICATE-----")
    if bas >= 0:
        son = veri.find(b"-----END CERTIFICATE-----", bas)
        return x509.load_pem_x509_certificate(veri[bas:son + len(b"-----END CERTIFICATE-----")])
    return x509.load_der_x509_certificate(veri)


def jetondan(uri, modul):
    """The certificate a pkcs11: URI names, read from the token with opensc's pkcs11-tool (no login: a
    certificate is a public object)."""
    ozellikler = dict(p.split("=", 1) for p in uri[len("pkcs11:"):].split("?")[0].split(";") if "=" in p)
    komut = ["pkcs11-tool", "--module", modul, "--read-object", "--type", "cert"]
    if "token" in ozellikler:
        komut += ["--token-label", urllib.parse.unquote(ozellikler["token"])]
    if "object" in ozellikler:
        komut += ["--label", urllib.parse.unquote(ozellikler["object"])]
    if "id" in ozellikler:
        komut += ["--id", urllib.parse.unquote_to_bytes(ozellikler["id"]).hex()]
    r = subprocess.run(komut, capture_output=True, stdin=subprocess.DEVNULL)
    if r.returncode != 0 or not r.stdout:
        hata = r.stderr.decode(errors="replace")
        if "No slot with token" in hata:
            return None, ("the PKCS#11 module %s sees no token that it names (is the token plugged in, and the "
                          "module's own configuration, such as SOFTHSM2_CONF, in the environment?)" % modul)
        if "object not found" in hata:
            return None, "no certificate on the token there"
        satirlar = hata.strip().splitlines()
        return None, "not read from the token (pkcs11-tool: %s)" % (satirlar[-1] if satirlar else "nothing read")
    return x509.load_der_x509_certificate(r.stdout), None


def imzadan(dosya):
    """The signer's certificate in the Authenticode signature of an executable or an MSI package, or None:
    of the certificates the signature carries, the one that issued none of the others (a chain's end),
    preferring one for code signing."""
    with tempfile.TemporaryDirectory(prefix="imza-") as klasor:
        imza = os.path.join(klasor, "imza.der")
        r = subprocess.run(["osslsigncode", "extract-signature", "-in", dosya, "-out", imza],
                           capture_output=True, stdin=subprocess.DEVNULL)
        if r.returncode != 0 or not os.path.exists(imza):
            return None
        with open(imza, "rb") as f:
            sertifikalar = pkcs7.load_der_pkcs7_certificates(f.read())
    uclar = [s for s in sertifikalar
             if not any(o is not s and o.issuer == s.subject and o.subject != s.subject for o in sertifikalar)]
    uclar.sort(key=lambda s: not kod_imzalama(s))
    return uclar[0] if uclar else None


def kod_imzalama(sertifika):
    try:
        kullanim = sertifika.extensions.get_extension_for_class(x509.ExtendedKeyUsage).value
    except x509.ExtensionNotFound:
        return False
    return ExtendedKeyUsageOID.CODE_SIGNING in kullanim


def son_gun(sertifika):
    return sertifika.not_valid_after.date()


def konu(sertifika):
    return sertifika.subject.rfc4514_string()


def denetle(sertifika, simdi=None):
    """(refusal, warning): why the certificate must not sign now, or None; a warning when it expires soon."""
    simdi = (simdi or datetime.datetime.now(datetime.timezone.utc)).replace(tzinfo=None)
    if simdi < sertifika.not_valid_before:
        return "is not valid before %s UTC" % sertifika.not_valid_before.strftime("%Y-%m-%d %H:%M"), None
    if simdi > sertifika.not_valid_after:
        return "expired: its last valid day was %s" % son_gun(sertifika), None
    if not kod_imzalama(sertifika):
        return "is not for code signing (no extendedKeyUsage codeSigning)", None
    kalan = (sertifika.not_valid_after - simdi).days
    if kalan < UYARI_GUNU:
        return None, ("the certificate expires in %d days (its last valid day: %s): renew it before the next "
                      "release" % (kalan, son_gun(sertifika)))
    return None, None


def ozet_satiri(sertifika):
    return "%s, valid until %s" % (konu(sertifika), son_gun(sertifika))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    kaynak = sys.argv[1]
    if kaynak.startswith("pkcs11:"):
        sertifika, hata = jetondan(kaynak, sys.argv[2])
        if hata:
            sys.exit("sertifika.py: certificate %s: %s" % (kaynak, hata))
    else:
        sertifika = dosyadan(kaynak)
    print(ozet_satiri(sertifika))
    red, uyari = denetle(sertifika)
    if uyari:
        print("WARNING: " + uyari)
    if red:
        sys.exit("sertifika.py: certificate %s: %s" % (kaynak, red))


if __name__ == "__main__":
    main()
