#!/usr/bin/python3
"""The release's bill of materials, a CycloneDX 1.6 JSON document (machine-readable, as
the EU Cyber Resilience Act asks from December 2027): the released files with their
SHA-256 (of the signed files), each payload file with its path, size and SHA-256,
what the executable carries of others' code (the mingw-w64 runtime, libgcc and
libstdc++, linked in statically, with the Debian packages they came from), and the
tools that built it under metadata.tools.components.

    malzeme_listesi.py SETTINGS.json OUTPUT

SETTINGS.json is tools/yayinla.py's; its "malzeme" holds "urun", "surum", "sirket",
"yayin", "yukseltme_kodu", "payload", "kutuphaneler" ([{"name", "dosya"}]: a
library and a file of it the linker took) and "araclar" ([{"name", "yol",
"surum"}]: a tool, its path, its version when known; else "yol --version" gives it).

The same inputs give the same bytes: no paths of the build folder, the release date
(taken as UTC, as the MSI package takes it) as metadata.timestamp, and serialNumber
a name-based UUID of the document's content.
"""
import concurrent.futures
import datetime
import hashlib
import json
import os
import subprocess
import sys
import urllib.parse
import uuid


def sha256(yol):
    with open(yol, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def sha256ler(yollar):
    """The SHA-256 of many files, in a few threads side by side (hashlib lets the others run while it hashes)."""
    yollar = list(yollar)
    n = min(8, os.cpu_count() or 1, len(yollar)) or 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=n) as havuz:
        parcalar = havuz.map(lambda dilim: [sha256(y) for y in dilim], [yollar[i::n] for i in range(n)])
        sonuc = {}
        for i, ozetler in enumerate(parcalar):
            sonuc.update(zip(yollar[i::n], ozetler))
    return sonuc


def debian_paketleri(yollar):
    """The Debian package each file came from: path -> (package, version, architecture); a file of none is left
    out. Two calls of dpkg-query for them all."""
    gercek = {yol: os.path.realpath(yol) for yol in yollar}
    r = subprocess.run(["dpkg-query", "-S", *sorted(set(gercek.values()))], capture_output=True, text=True)
    paketler = {}
    for satir in r.stdout.splitlines():
        ad, _, yol = satir.partition(": ")
        paketler.setdefault(yol, ad.split(",")[0].strip())
    if not paketler:
        return {}
    r = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Version} ${Architecture}\n",
                        *sorted(set(paketler.values()))], capture_output=True, text=True)
    surumler = {}
    for satir in r.stdout.splitlines():
        ad, surum, mimari = satir.split()
        surumler[ad.split(":")[0]] = (ad.split(":")[0], surum, mimari)
    return {yol: surumler[paketler[g]] for yol, g in gercek.items() if paketler.get(g) in surumler}


def purl(paket):
    ad, surum, mimari = paket
    return "pkg:deb/debian/%s@%s?arch=%s&distro=debian-12" % (ad, urllib.parse.quote(surum, safe=".-_~"), mimari)


def debian_bileseni(tur, ad, surum, paket):
    bilesen = {"type": tur, "bom-ref": "%s:%s" % (tur, ad), "name": ad}
    if paket:
        bilesen["version"] = surum or paket[1]
        bilesen["purl"] = purl(paket)
        bilesen["properties"] = [{"name": "vornik:debian-package", "value": "%s %s" % paket[:2]}]
    elif surum:
        bilesen["version"] = surum
    return bilesen


def arac_surumu(arac):
    if arac.get("surum"):
        return arac["surum"]
    r = subprocess.run([arac["yol"], "--version"], capture_output=True, text=True)
    kelimeler = (r.stdout or r.stderr).split()
    return next((k for k in kelimeler if k[:1].isdigit()), None)


def dosya_bileseni(ad, ozet, **ek):
    return {"type": "file", "bom-ref": "file:" + ad, "name": ad, **ek,
            "hashes": [{"alg": "SHA-256", "content": ozet}]}


def belge(ayar, ozetler=None):
    """The document; ozetler: the SHA-256 of the released files where known already (path -> hex)."""
    m = ayar["malzeme"]
    ozetler = dict(ozetler or {})
    zaman = datetime.datetime.strptime(m["yayin"], "%Y-%m-%d %H:%M").replace(tzinfo=datetime.timezone.utc)
    payload = []
    for klasor, altlar, dosyalar in os.walk(m["payload"]):
        for ad in dosyalar:
            if ad != ".gitkeep":
                yol = os.path.join(klasor, ad)
                payload.append((os.path.relpath(yol, m["payload"]).replace(os.sep, "/"), yol))
    payload.sort(key=lambda p: p[0].encode())
    ciktilar = [d["hedef"] for d in ayar["paket_icerigi"]] + [ayar["msi"]]
    ozetler.update(sha256ler([y for y in ciktilar + [y for _, y in payload] if y not in ozetler]))
    bilesenler = [dosya_bileseni(os.path.basename(y), ozetler[y]) for y in ciktilar]
    for goreli, yol in payload:
        bilesenler.append(dosya_bileseni("payload/" + goreli, ozetler[yol], properties=[
            {"name": "vornik:size", "value": str(os.path.getsize(yol))}]))
    paketler = debian_paketleri([k["dosya"] for k in m["kutuphaneler"]] + [a["yol"] for a in m["araclar"]])
    for kutuphane in m["kutuphaneler"]:
        bilesenler.append(debian_bileseni("library", kutuphane["name"], None, paketler.get(kutuphane["dosya"])))
    araclar = [debian_bileseni("application", a["name"], arac_surumu(a), paketler.get(a["yol"]))
               for a in m["araclar"]]
    metadata = {
        "timestamp": zaman.strftime("%Y-%m-%dT%H:%M:%SZ"),
        "tools": {"components": araclar},
        "component": {"type": "application", "bom-ref": "urun", "name": m["urun"], "version": m["surum"],
                      "supplier": {"name": m["sirket"]}},
        "manufacturer": {"name": m["sirket"]},
    }
    govde = {"bomFormat": "CycloneDX", "specVersion": "1.6", "version": 1, "metadata": metadata,
             "components": bilesenler,
             "dependencies": [{"ref": "urun", "dependsOn": [b["bom-ref"] for b in bilesenler]}]}
    icerik = json.dumps(govde, ensure_ascii=False, sort_keys=True).encode()
    seri = uuid.uuid5(uuid.UUID(m["yukseltme_kodu"]), hashlib.sha256(icerik).hexdigest())
    return {"bomFormat": "CycloneDX", "specVersion": "1.6", "serialNumber": "urn:uuid:%s" % seri, **govde}


def metin(belge_):
    """The document as JSON, a component a line (a payload has thousands)."""
    parcalar = []
    for anahtar, deger in belge_.items():
        if anahtar == "components":
            parcalar.append('  "components": [\n    %s\n  ]'
                            % ",\n    ".join(json.dumps(b, ensure_ascii=False) for b in deger))
        else:
            parcalar.append("  %s: %s" % (json.dumps(anahtar),
                                          json.dumps(deger, ensure_ascii=False, indent=2).replace("\n", "\n  ")))
    return "{\n" + ",\n".join(parcalar) + "\n}\n"


def yaz(ayar, cikti, ozetler=None):
    metin_ = metin(belge(ayar, ozetler))
    with open(cikti + ".yeni", "w", encoding="utf-8") as f:
        f.write(metin_)
    os.replace(cikti + ".yeni", cikti)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        yaz(json.load(f), sys.argv[2])


if __name__ == "__main__":
    main()
