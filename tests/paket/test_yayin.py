"""The release build beside the demo's, in a fresh clone's tree: their own folders, and a refusal of a payload
without the add-in project that nothing left in a cache switches off."""
import hashlib
import subprocess


def test_deneme_ve_yayin_ayri_klasorlerde_projesiz_yayin_reddedilir(klon, ortam, ozet):
    def calistir(*komut):
        return subprocess.run(komut, cwd=klon, capture_output=True, text=True, env=ortam)

    def basarili(*komut):
        r = calistir(*komut)
        assert r.returncode == 0, r.stdout + r.stderr
        return r.stdout + r.stderr

    def durum(yol):
        return yol.read_bytes(), yol.stat().st_mtime_ns

    payload = klon / "payload"
    red = 'KURULUM_PAYLOAD "%s": holds no add-in project (*.arb) at its top' % payload
    demo = klon / "build" / "dene" / "ornek" / "VornikRudir-Kurulum.exe"
    yayin = klon / "build" / "windows" / "VornikRudir-Kurulum.exe"

    basarili("cmake", "--preset", "dene")
    basarili("cmake", "--build", "--preset", "dene")
    demo_once = durum(demo)

    # What a test build of an earlier version left in the release folder.
    (yayin.parent / "ornek").mkdir(parents=True)
    (yayin.parent / "ornek" / "VornikRudir-Kurulum.exe").write_bytes(b"MZ eski deneme")

    # The clone's payload holds the placeholder alone: refused, also with what once let it through in the cache.
    for ek in ([], ["-DKURULUM_PROJESIZ_PAYLOAD=ON", "-DBUILD_TESTING=ON"]):
        r = calistir("cmake", "--preset", "windows", *ek)
        assert r.returncode != 0 and red in r.stderr, r.stderr
    assert not yayin.exists()

    # With an add-in project: the installer alone, however the cache asks for tests.
    (payload / "Vornik Rudir.arb").write_bytes(b"proje-icerigi")
    basarili("cmake", "--preset", "windows", "-DBUILD_TESTING=ON")
    cikti = basarili("cmake", "--build", "--preset", "windows")
    assert list(yayin.parent.rglob("VornikRudir-Kurulum.exe")) == [yayin]
    assert list(yayin.parent.rglob("*.msi")) == [yayin.with_suffix(".msi")]  # the MSI package beside it
    assert not (yayin.parent / "tests").exists() and not (yayin.parent / "CTestTestfile.cmake").exists()
    # Not given a version or a date: the shipped executable's, and the summary says so.
    beklenen = ["Installer: %s" % yayin, "  Version:      1.4.0 (not given: the default)",
                "  Release date: 2026-09-29 15:32 (not given: the default)",
                "  Payload:      1 files, 13 bytes from %s" % payload,
                "  SHA-256 of Vornik Rudir.arb: " + hashlib.sha256(b"proje-icerigi").hexdigest(),
                "  Signed:       no", "  Time-stamped: no"]
    assert ozet(cikti) == beklenen
    cikti = basarili("cmake", "--build", "--preset", "windows")
    assert "Linking" not in cikti and ozet(cikti) == beklenen  # nothing relinked, the summary all the same

    # Demo and release never share a path, and neither build touches the other's file.
    yayin_once = durum(yayin)
    basarili("cmake", "--preset", "dene")
    basarili("cmake", "--build", "--preset", "dene")
    assert durum(demo) == demo_once and durum(yayin) == yayin_once

    # The project goes from the payload: the next build fails and leaves neither the installer nor its package.
    (payload / "Vornik Rudir.arb").unlink()
    r = calistir("cmake", "--build", "--preset", "windows")
    assert r.returncode != 0 and red in r.stdout + r.stderr, r.stdout + r.stderr
    assert not yayin.exists() and not yayin.with_suffix(".msi").exists()
