"""Where the tests find the programs and the shipped examples (ctest sets them)."""
import os
import pathlib

import pytest

SOURCE = pathlib.Path(os.environ.get("TAVRIN_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
EXAMPLES = SOURCE / "examples"


def program(variable):
    path = os.environ.get(variable)
    if not path or not os.path.exists(path):
        pytest.skip(f"{variable} names no program (run through ctest)")
    return path


@pytest.fixture(scope="session")
def tavrin_exe():
    return program("TAVRIN_EXE")


@pytest.fixture(scope="session")
def synth_exe():
    return program("TAVRIN_SYNTH_EXE")
