"""Tavrin: the reduced stress tensor (sigma 1, 2, 3 and R) from e-twin planes of calcite.

    import tavrin
    sample = tavrin.read_table("twins.csv")
    result = tavrin.invert(sample, bootstrap=200)
    print(result.sigma1, result.R)
    result.plot("result.pdf")

The numbers are those of the ``tavrin`` command on the same planes and settings, to the
bit. docs/python.md describes every name.
"""
from . import _core
from ._errors import InputError
from ._result import SETTINGS, Axis, Progress, Result, invert
from ._sample import Sample, read_data, read_ebsd, read_table

__version__: str = _core.__version__

__all__ = ["SETTINGS", "Axis", "InputError", "Progress", "Result", "Sample", "invert", "read_data", "read_ebsd", "read_table",
           "__version__"]
