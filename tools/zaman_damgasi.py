#!/usr/bin/env python3
"""A local RFC 3161 time-stamp authority, for trying time-stamped signing without a
CA's server and for the signing tests: openssl ts answers each request, a small HTTP
responder on 127.0.0.1 carries it. No network. Its certificates are made anew in
FOLDER at each start and are valid for two days.

Usage: zaman_damgasi.py [--port PORT] FOLDER

Serves until interrupted (Ctrl-C); prints its URL, for KURULUM_IMZA_ZAMAN_DAMGASI,
and the CA certificate to verify the time stamps with (osslsigncode verify
-TSA-CAfile), then one line per time stamp issued. From Python:

    with ZamanDamgasi(folder) as tsa:  # tsa.url, tsa.ca, tsa.istekler
"""
import argparse
import http.server
import signal
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

AYAR = """[ tsa ]
default_tsa = tsa1
[ tsa1 ]
dir = {dir}
serial = {dir}/serial
crypto_device = builtin
signer_cert = {dir}/tsa.pem
certs = {dir}/ca.pem
signer_key = {dir}/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
[ v3_tsa ]
basicConstraints = CA:FALSE
extendedKeyUsage = critical,timeStamping
keyUsage = critical,digitalSignature
"""


def openssl(*argumanlar, cwd):
    subprocess.run(["openssl", *argumanlar], cwd=cwd, check=True, capture_output=True)


class ZamanDamgasi:
    def __init__(self, klasor, port=0):
        self.dir = Path(klasor).resolve()  # openssl ts runs in a folder of its own
        self.dir.mkdir(parents=True, exist_ok=True)
        self.ca = self.dir / "ca.pem"
        (self.dir / "tsa.cnf").write_text(AYAR.format(dir=self.dir))
        (self.dir / "serial").write_text("01\n")
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                "-subj", "/CN=Deneme Zaman Damgasi CA", cwd=self.dir)
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "tsa.key", "-out", "tsa.csr", "-subj",
                "/CN=Deneme Zaman Damgasi", cwd=self.dir)
        openssl("x509", "-req", "-in", "tsa.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                "tsa.pem", "-days", "2", "-extfile", "tsa.cnf", "-extensions", "v3_tsa", cwd=self.dir)
        self.port = port
        self.istekler = 0
        self.bildir = lambda sira, basarili: None

    def __enter__(self):
        return self.baslat()

    def baslat(self):
        yetkili = self

        class Yanitlayici(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                istek = self.rfile.read(int(self.headers["Content-Length"]))
                with tempfile.TemporaryDirectory() as t:
                    (Path(t) / "istek.tsq").write_bytes(istek)
                    r = subprocess.run(["openssl", "ts", "-reply", "-config", str(yetkili.dir / "tsa.cnf"),
                                        "-queryfile", "istek.tsq", "-out", "yanit.tsr"], cwd=t, capture_output=True)
                    yanit = (Path(t) / "yanit.tsr").read_bytes() if r.returncode == 0 else b""
                yetkili.istekler += 1
                yetkili.bildir(yetkili.istekler, bool(yanit))
                self.send_response(200 if yanit else 500)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(yanit)))
                self.end_headers()
                self.wfile.write(yanit)

            def log_message(self, *_):
                pass

        self.sunucu = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), Yanitlayici)
        self.url = "http://127.0.0.1:%d/" % self.sunucu.server_address[1]
        threading.Thread(target=self.sunucu.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *_):
        self.sunucu.shutdown()
        self.sunucu.server_close()


def main():
    ayrac = argparse.ArgumentParser(description=__doc__.split("\n\n")[0].replace("\n", " "))
    ayrac.add_argument("--port", type=int, default=3161, help="port on 127.0.0.1 (default 3161; 0: any free one)")
    ayrac.add_argument("klasor", metavar="FOLDER", help="where its keys and certificates are written")
    secenekler = ayrac.parse_args()
    tsa = ZamanDamgasi(secenekler.klasor, secenekler.port)
    try:
        tsa.baslat()
    except OSError as hata:
        sys.exit("zaman_damgasi: 127.0.0.1:%d: %s (another port: --port)" % (secenekler.port, hata.strerror))
    tsa.bildir = lambda sira, basarili: print("zaman_damgasi: request %d %s" % (
        sira, "answered" if basarili else "refused (openssl ts failed)"), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))  # kill stops it as Ctrl-C does
    print("URL: %s" % tsa.url, flush=True)
    print("CA:  %s" % tsa.ca, flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    finally:
        tsa.__exit__()


if __name__ == "__main__":
    main()
