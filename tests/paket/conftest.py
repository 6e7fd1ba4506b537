from pathlib import Path

import pytest


def pytest_addoption(parser):
    parser.addoption("--derleme", default=str(Path(__file__).resolve().parents[2] / "build" / "windows"),
                     help="build folder of the windows preset")


@pytest.fixture(scope="session")
def derleme(request):
    return Path(request.config.getoption("--derleme"))


@pytest.fixture(scope="session")
def kaynak():
    return Path(__file__).resolve().parents[2]
