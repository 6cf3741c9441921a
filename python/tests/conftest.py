"""Where the tests find the package, the programs and the shipped examples.

ctest names them (TAVRIN_EXE, TAVRIN_SYNTH_EXE, TAVRIN_CONVERT_EXE, TAVRIN_SOURCE_DIR and
PYTHONPATH); a bare `pytest python/tests` takes them from the build folder of `make`
(`build/`, or the folder TAVRIN_BUILD_DIR names), and fails saying how to make them when
they are not there. A test never skips for want of a program.
"""
import importlib.util
import os
import pathlib
import sys

import pytest

SOURCE = pathlib.Path(os.environ.get("TAVRIN_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
EXAMPLES = SOURCE / "examples"
BUILD = pathlib.Path(os.environ.get("TAVRIN_BUILD_DIR", SOURCE / "build"))



def _built(folder):
    """Whether folder holds the package with its compiled module."""
    return any(folder.glob("_core*.so"))


def _package():
    spec = importlib.util.find_spec("tavrin")
    return pathlib.Path(spec.origin).parent if spec and spec.origin else None


# The package as `make python` builds it in place, unless the path names a built one
# (python/tavrin itself, the sources, has no compiled module).
# The programs the tests start in Python (the examples, a stopped run) find it too.
if not (_package() and _built(_package())) and _built(BUILD / "python" / "tavrin"):
    sys.path.insert(0, str(BUILD / "python"))
    os.environ["PYTHONPATH"] = os.pathsep.join(p for p in (str(BUILD / "python"), os.environ.get("PYTHONPATH")) if p)

PROGRAMS = {"TAVRIN_EXE": "tavrin", "TAVRIN_SYNTH_EXE": "tavrin-synth", "TAVRIN_CONVERT_EXE": "tavrin-convert"}


def program(variable):
    path = os.environ.get(variable) or str(BUILD / PROGRAMS[variable])
    if not os.path.exists(path):
        pytest.fail(f"No program '{path}' for {variable}: build it with 'make' (the tests then find it in "
                    f"{BUILD}) or run the tests with 'make test'", pytrace=False)
    return path


def pytest_sessionstart(session):
    if not (_package() and _built(_package())):
        raise pytest.UsageError(f"No package tavrin to test: build it with 'make python' (into {BUILD / 'python'}) "
                                "or run the tests with 'make test'")


@pytest.fixture(scope="session")
def tavrin_exe():
    return program("TAVRIN_EXE")


@pytest.fixture(scope="session")
def synth_exe():
    return program("TAVRIN_SYNTH_EXE")
