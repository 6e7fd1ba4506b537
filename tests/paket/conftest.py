import os
import shutil
from pathlib import Path

import pytest

KAYNAK = Path(__file__).resolve().parents[2]


def pytest_addoption(parser):
    parser.addoption("--derleme", default=str(KAYNAK / "build" / "windows-test"),
                     help="build folder of the windows-test preset")


@pytest.fixture(scope="session")
def derleme(request):
    return Path(request.config.getoption("--derleme"))


@pytest.fixture(scope="session")
def kaynak():
    return KAYNAK


@pytest.fixture
def ortam():
    """The environment for a build: without the signing settings of whoever runs the tests."""
    return {k: v for k, v in os.environ.items() if not k.startswith("KURULUM_IMZA_")}


@pytest.fixture(scope="session")
def ozet():
    """The closing summary's lines in a build's output (the last one, when the output holds more)."""
    def satirlari(cikti):
        satirlar = cikti.splitlines()
        bas = max(i for i, s in enumerate(satirlar) if s.startswith("Installer: "))
        son = bas + 1
        while son < len(satirlar) and satirlar[son].startswith(("  ", "WARNING: ")):
            son += 1
        return satirlar[bas:son]
    return satirlari


@pytest.fixture
def klon(kaynak, tmp_path):
    """The sources as a fresh clone has them: no build folder, only the placeholder in payload/."""
    hedef = tmp_path / "klon"

    def disarida(klasor, adlar):
        if klasor == str(kaynak):
            return {"build", ".git"}
        if klasor == str(kaynak / "payload"):
            return {ad for ad in adlar if ad != ".gitkeep"}
        return {"__pycache__"} & set(adlar)

    shutil.copytree(kaynak, hedef, ignore=disarida)
    return hedef
