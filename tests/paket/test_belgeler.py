"""The publisher's guide's release build with a key file, run as it stands in a fresh clone's tree with only
its placeholders replaced: a distribution of our own, a self-made certificate, the local time-stamp
authority."""
import hashlib
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "belgeler"))
import belgeler  # noqa: E402
from test_paket import ZamanDamgasiAraci, kisa_omur_uyarisi_disinda, sertifika_yap, son_gecerli_gun  # noqa: E402


def test_yayin_anahtar_dosyasiyla_kilavuzdaki_gibi(klon, tmp_path, ortam, ozet):
    # The add-in's distribution as a publisher has it: the project, cp1254 text, Turkish names, a subfolder.
    dagitim = tmp_path / "Dağıtım 1.6"
    (dagitim / "Şablonlar").mkdir(parents=True)
    (dagitim / "Vornik Rudir.arb").write_bytes(b"proje-1.6-icerigi")
    (dagitim / "Açıklama.txt").write_bytes("Işık ve gölge".encode("cp1254"))
    (dagitim / "Şablonlar" / "Çizgi.eng").write_bytes(b"sablon")
    parola = "Anahtar-Parolası-5521"
    sertifika, anahtar = sertifika_yap(tmp_path, parola)

    with ZamanDamgasiAraci(tmp_path / "tsa") as tsa:
        betik = belgeler.calistirilacak("yayin-anahtar-dosyasi", {
            "<distribution folder>": "'%s'" % dagitim, "<version>": "1.6.0", "<release date>": "2026-12-01 09:30",
            "<certificate>": str(sertifika), "<key file>": str(anahtar), "<time-stamp server>": tsa.url,
            "<password>": parola})
        r = subprocess.run(["bash", "-euo", "pipefail", "-c", betik], cwd=klon, capture_output=True, text=True,
                           env=ortam)
    assert r.returncode == 0, r.stdout + r.stderr

    exe = klon / "build" / "windows" / "VornikRudir-Kurulum.exe"
    # The test certificate's short life adds a warning of its own.
    assert kisa_omur_uyarisi_disinda(ozet(r.stdout + r.stderr)) == [
        "Installer: %s" % exe, "  Version:      1.6.0", "  Release date: 2026-12-01 09:30",
        "  Payload:      3 files, %d bytes from %s" % (17 + len("Işık ve gölge") + 6, klon / "payload"),
        "  SHA-256 of Vornik Rudir.arb: " + hashlib.sha256(b"proje-1.6-icerigi").hexdigest(),
        "  Signed:       yes", "  Signing key:  file",
        "  Certificate:  CN=Vornik Deneme, valid until %s" % son_gecerli_gun(sertifika), "  Time-stamped: yes"]
    for dosya in (exe, exe.with_suffix(".msi")):
        v = subprocess.run(["osslsigncode", "verify", "-CAfile", sertifika, "-TSA-CAfile", tsa.ca, "-in", dosya],
                           capture_output=True, text=True)
        assert "Signature verification: ok" in v.stdout.splitlines(), v.stdout + v.stderr
        assert "Timestamp Server Signature verification: ok" in v.stdout.splitlines(), v.stdout
    assert parola not in r.stdout + r.stderr
    # The sums beside them, checked as the checklist has them checked.
    t = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=exe.parent, capture_output=True, text=True)
    assert t.returncode == 0 and len(t.stdout.splitlines()) == 3, t.stdout + t.stderr
