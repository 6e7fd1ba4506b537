"""The bill of materials and the sums beside a release: VornikRudir-Kurulum.cdx.json held to what CycloneDX 1.6
requires (by the rules below: Debian 12 has no CycloneDX tool or schema), its hashes matching the files beside it,
SHA256SUMS as sha256sum -c reads it, and the same bytes from an unsigned rebuild elsewhere."""
import datetime
import hashlib
import json
import re
import subprocess
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from yayinlar import yayin_derle  # noqa: E402

TURLER = {"application", "framework", "library", "container", "platform", "operating-system", "device",
          "device-driver", "firmware", "file", "machine-learning-model", "data", "cryptographic-asset"}
ALGORITMALAR = {"MD5", "SHA-1", "SHA-256", "SHA-384", "SHA-512", "SHA3-256", "SHA3-384", "SHA3-512", "BLAKE2b-256",
                "BLAKE2b-384", "BLAKE2b-512", "BLAKE3"}
SERI = re.compile(r"urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-[1-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")


def sha256(yol):
    return hashlib.sha256(Path(yol).read_bytes()).hexdigest()


def cyclonedx_16_kurallari(belge):
    """The fields CycloneDX 1.6 requires, and the forms it gives them; returns every component, bom-ref -> it."""
    assert (belge["bomFormat"], belge["specVersion"]) == ("CycloneDX", "1.6")
    assert SERI.fullmatch(belge["serialNumber"]), belge["serialNumber"]
    assert type(belge["version"]) is int and belge["version"] >= 1
    zaman = datetime.datetime.fromisoformat(belge["metadata"]["timestamp"].replace("Z", "+00:00"))
    assert zaman.tzinfo is not None  # an explicit time zone
    bilesenler = belge["components"] + belge["metadata"]["tools"]["components"] + [belge["metadata"]["component"]]
    referanslar = {}
    for b in bilesenler:
        assert b["type"] in TURLER and isinstance(b["name"], str) and b["name"], b
        for h in b.get("hashes", []):
            assert h["alg"] in ALGORITMALAR and re.fullmatch(r"[0-9a-f]{32}|[0-9a-f]{40}|[0-9a-f]{64}|[0-9a-f]{96}|"
                                                             r"[0-9a-f]{128}", h["content"]), h
        for o in b.get("properties", []):
            assert isinstance(o["name"], str) and isinstance(o["value"], str), o
        assert "purl" not in b or b["purl"].startswith("pkg:"), b
        if "bom-ref" in b:
            assert b["bom-ref"] not in referanslar, b["bom-ref"]
            referanslar[b["bom-ref"]] = b
    for bag in belge.get("dependencies", []):
        assert bag["ref"] in referanslar and set(bag.get("dependsOn", [])) <= set(referanslar), bag
    return referanslar


def test_malzeme_listesi_ve_toplamlar(derleme):
    klasor = yayin_derle(derleme, "1.4.0").parent
    liste = klasor / "VornikRudir-Kurulum.cdx.json"
    belge = json.loads(liste.read_text(encoding="utf-8"))
    cyclonedx_16_kurallari(belge)
    assert belge["metadata"]["timestamp"] == "2026-09-29T15:32:00Z"  # the release date, as the MSI package has it
    assert (belge["metadata"]["component"]["name"], belge["metadata"]["component"]["version"]) == ("Vornik Rudir",
                                                                                                   "1.4.0")
    dosyalar = {b["name"]: b for b in belge["components"] if b["type"] == "file"}
    for ad, yol in (("VornikRudir-Kurulum.exe", klasor), ("VornikRudir-Kurulum.msi", klasor),
                    ("vornik-eylem.dll", klasor / "uretilen" / "imzali")):  # the package's custom action
        assert dosyalar.pop(ad)["hashes"] == [{"alg": "SHA-256", "content": sha256(yol / ad)}]
    # Every payload file, with its path, size and SHA-256, and nothing else.
    payload = derleme / "ornek-payload"
    beklenen = {"payload/" + p.relative_to(payload).as_posix(): p for p in payload.rglob("*")
                if p.is_file() and p.name != ".gitkeep"}
    assert set(dosyalar) == set(beklenen)
    for ad, yol in beklenen.items():
        assert dosyalar[ad]["hashes"] == [{"alg": "SHA-256", "content": sha256(yol)}]
        assert {"name": "vornik:size", "value": str(yol.stat().st_size)} in dosyalar[ad]["properties"]
    # Others' code in the executable, with the Debian packages it came from.
    kutuphaneler = {b["name"]: b for b in belge["components"] if b["type"] == "library"}
    assert set(kutuphaneler) == {"mingw-w64 runtime", "libgcc", "libstdc++"}
    assert kutuphaneler["mingw-w64 runtime"]["purl"].startswith("pkg:deb/debian/mingw-w64-x86-64-dev@")
    assert kutuphaneler["libstdc++"]["purl"].startswith("pkg:deb/debian/g++-mingw-w64-x86-64-win32@")
    assert kutuphaneler["libgcc"]["purl"].startswith("pkg:deb/debian/gcc-mingw-w64-x86-64-win32@")
    for b in kutuphaneler.values():
        paket, surum = b["purl"][len("pkg:deb/debian/"):].split("?")[0].split("@")
        kurulu = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", paket], capture_output=True, text=True)
        assert b["version"] == kurulu.stdout and surum.replace("%2B", "+").replace("%3A", ":") == kurulu.stdout
    araclar = {b["name"] for b in belge["metadata"]["tools"]["components"]}
    assert {"x86_64-w64-mingw32-g++-win32", "cmake", "wixl"} <= araclar and "osslsigncode" not in araclar  # unsigned
    assert str(derleme) not in liste.read_text(encoding="utf-8")  # no path of the build

    # The sums, as sha256sum checks them, over every output of the release folder.
    toplamlar = (klasor / "SHA256SUMS").read_text()
    assert [s.split("  ")[1] for s in toplamlar.splitlines()] == ["VornikRudir-Kurulum.exe", "VornikRudir-Kurulum.msi",
                                                                  "VornikRudir-Kurulum.cdx.json"]
    r = subprocess.run(["sha256sum", "-c", "--strict", "SHA256SUMS"], cwd=klasor, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout + r.stderr

    # An unsigned rebuild elsewhere: the same bytes; another version: another serial number.
    ikinci = yayin_derle(derleme, "1.4.0", "ikinci derleme").parent
    for ad in ("VornikRudir-Kurulum.cdx.json", "SHA256SUMS"):
        assert (ikinci / ad).read_bytes() == (klasor / ad).read_bytes(), ad
    baska = json.loads((yayin_derle(derleme, "1.5.0").parent / "VornikRudir-Kurulum.cdx.json").read_text())
    assert baska["serialNumber"] != belge["serialNumber"]
