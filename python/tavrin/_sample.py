"""Samples: the e-twin planes of one rock, read from files or given as arrays."""
from __future__ import annotations

import csv
import io
import math
import os
from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple

import numpy as np

from . import _core, _display
from ._errors import InputError

# The table's columns in the order from_arrays writes them (docs/data-format.md).
_TABLE_COLUMNS = ("grain", "c_trend", "c_plunge", "pole_trend", "pole_plunge", "twinned", "group",
                  "rotation_1", "rotation_2", "rotation_3")
_REQUIRED = _TABLE_COLUMNS[:6]


class Sample:
    """The e-twin planes measured in the calcite grains of one rock.

    Make one with ``tavrin.read_table``, ``tavrin.read_data``, ``tavrin.read_ebsd``,
    ``Sample.from_arrays`` or ``Sample.from_dataframe``. ``len(sample)`` is the number
    of planes. Frame: x east, y north, z up.
    """

    def __init__(self, native: "_core.Sample") -> None:
        self._native = native

    # -- made from columns ---------------------------------------------------------------
    @classmethod
    def from_arrays(cls, grain: Any, c_trend: Any, c_plunge: Any, pole_trend: Any, pole_plunge: Any,
                    twinned: Any, group: Any = None, *, rotation_1: Any = None, rotation_2: Any = None,
                    rotation_3: Any = None, title: str = "") -> "Sample":
        """The planes of a table's columns, given as numpy arrays or lists of equal length.

        Each argument is the table column of the same name (docs/data-format.md): grain
        (whole numbers), the grain's c axis and the plane's pole as trend and plunge in
        degrees (trend clockwise from north, plunge downward), twinned (booleans, 0/1 or
        the table's words yes/no, M/N), and optionally the rotation group (None: every
        plane in group 0) and the group's three rotation angles. The planes are checked
        by the same rules as a table file, and the result of ``tavrin.invert`` is the
        same, to the bit, as for the table with these values.

        Raises InputError for a value a table would refuse; its ``line`` is the row
        (from 1) and its ``column`` the column's position in the order above (from 1).
        Raises InputError for more planes than a sample holds (65,535), before any value
        is converted. Raises TypeError for a required column given as None or as no
        array, and ValueError when the arrays differ in length.
        """
        given = {"grain": grain, "c_trend": c_trend, "c_plunge": c_plunge, "pole_trend": pole_trend,
                 "pole_plunge": pole_plunge, "twinned": twinned, "group": group, "rotation_1": rotation_1,
                 "rotation_2": rotation_2, "rotation_3": rotation_3}
        for name in _REQUIRED:
            if given[name] is None:
                raise TypeError(f"Argument '{name}' must be an array or a list, not None")
        lengths = {name: _length(name, values) for name, values in given.items() if values is not None}
        n = lengths["grain"]
        for name, length in lengths.items():
            if length != n:
                raise ValueError(f"Argument '{name}' has {length} values where 'grain' has {n}")
        if n > _core.Sample.max_planes:  # refused before a single value is converted
            raise InputError(f"A sample holds at most {_core.Sample.max_planes} planes, found '{n}'")
        columns = {name: _column(name, values) for name, values in given.items() if values is not None}
        rotations = [name for name in ("rotation_1", "rotation_2", "rotation_3") if name in columns]
        if rotations and len(rotations) != 3:
            raise ValueError("Arguments 'rotation_1', 'rotation_2' and 'rotation_3' go together: give all three or none")
        names = [name for name in _TABLE_COLUMNS if name in columns]
        rows = [[_field(name, columns[name][i]) for name in names] for i in range(n)]
        return cls._from_rows(names, rows, title)

    @classmethod
    def from_dataframe(cls, df: Any, *, title: str = "") -> "Sample":
        """The planes of a pandas DataFrame whose columns are named as a table's.

        Columns ``grain, c_trend, c_plunge, pole_trend, pole_plunge, twinned`` are
        required, ``group`` and ``rotation_1..3`` optional; names are matched in any case
        and other columns are ignored. Rows are numbered from 1 in errors.
        """
        if not hasattr(df, "columns") or not hasattr(df, "__getitem__"):
            raise TypeError(f"Argument 'df' must be a pandas DataFrame, not {type(df).__name__}")
        by_name = {str(c).strip().lower(): c for c in df.columns}
        missing = [c for c in _REQUIRED if c not in by_name]
        if missing:
            raise ValueError("Argument 'df' lacks the column" + ("s " if len(missing) > 1 else " ")
                             + ", ".join(f"'{c}'" for c in missing))
        kwargs = {name: df[by_name[name]].to_numpy() for name in _TABLE_COLUMNS if name in by_name}
        return cls.from_arrays(**kwargs, title=title)

    @classmethod
    def _from_rows(cls, names: List[str], rows: List[List[str]], title: str) -> "Sample":
        # The rows go through the table reader itself, as a table held in memory, so that
        # the checks and every rounding are those of a table.
        text = io.StringIO()
        writer = csv.writer(text, lineterminator="\n")
        writer.writerow(names)
        writer.writerows(rows)
        lines = text.getvalue().split("\n")
        try:
            native = _core.Sample.read_table_text("planes.csv", text.getvalue())
        except InputError as e:
            raise _row_error(e, lines) from None
        planes = native.planes()
        return cls(_core.Sample.from_planes(planes["pole"], planes["glide"], planes["identifier"], planes["grain"],
                                            planes["group"], planes["twinned"], title))

    # -- what it holds -------------------------------------------------------------------
    def __len__(self) -> int:
        return len(self._native)

    def __repr__(self) -> str:
        return f"<tavrin.Sample {len(self)} planes{': ' + self.title if self.title else ''}>"

    def _repr_html_(self) -> str:
        p = self._native.planes()
        return _display.sample_html(self.title, p["grain"], p["group"], p["twinned"], self.inputs, self.warnings)

    @property
    def title(self) -> str:
        """The sample's title (the first title line of a DATA file, or 'Table PATH')."""
        return self._native.title

    @property
    def warnings(self) -> List[str]:
        """What the reading accepted but found doubtful, as 'FILE:LINE:COLUMN: warning: ...'."""
        return list(self._native.warnings)

    @property
    def inputs(self) -> List[Tuple[str, str]]:
        """The files read, as (role, path): role 'parameters' or 'data'."""
        return list(self._native.inputs)

    @property
    def settings(self) -> Optional[Dict[str, Any]]:
        """What a PARAMETERS file says (mode, ntrial, ipct, seed, maxit, and axes for modes 2
        to 6) as keyword arguments of ``tavrin.invert``, or None when the sample has no
        PARAMETERS file: ``tavrin.invert(sample, **sample.settings)`` repeats its run."""
        s = self._native.settings
        return None if s is None else dict(s)

    def to_dataframe(self) -> Any:
        """The planes as a pandas DataFrame, one row per plane in the order the inversion
        takes them: identifier, grain, group, twinned, and the pole and glide direction as
        trend and plunge in degrees (clockwise from north, downward), after the group's
        rotation, in single precision as the inversion holds them."""
        import pandas as pd

        p = self._native.planes()
        pole_trend, pole_plunge = _trend_plunge(p["pole"])
        glide_trend, glide_plunge = _trend_plunge(p["glide"])
        return pd.DataFrame({"identifier": p["identifier"], "grain": p["grain"], "group": p["group"],
                             "twinned": p["twinned"], "pole_trend": pole_trend, "pole_plunge": pole_plunge,
                             "glide_trend": glide_trend, "glide_plunge": glide_plunge})


def read_table(path: "os.PathLike[str] | str", columns: Optional[Mapping[str, str]] = None) -> Sample:
    """The planes of a table (CSV; docs/data-format.md). Warnings go to ``sample.warnings``.

    columns: the file's header for any column whose name the rules do not match, as the
    command line's ``--columns``: ``{"grain": "Sample grain", "c_trend": "Caz"}``.

    Raises InputError with the path, line and column of the first refused field (the
    message says how many more there are), or of the first bound the file crosses: text
    that is not UTF-8 (UTF-16, binary), a line of more than 65,536 bytes, a file of more
    than 64 MiB, more than 65,535 planes (docs/data-format.md)."""
    if columns is not None and not isinstance(columns, Mapping):
        raise TypeError(f"Argument 'columns' must be a mapping of column names to headers, not {type(columns).__name__}")
    pairs = [(str(k), str(v)) for k, v in (columns or {}).items()]
    return Sample(_core.Sample.read_table(os.fspath(path), pairs))


def read_data(parameters_path: "os.PathLike[str] | str", data_path: "os.PathLike[str] | str") -> Sample:
    """The planes of a classic PARAMETERS and DATA pair: those the selection of PARAMETERS
    keeps. ``sample.settings`` holds the run's settings from PARAMETERS."""
    return Sample(_core.Sample.read_data(os.fspath(parameters_path), os.fspath(data_path)))


def read_ebsd(path: "os.PathLike[str] | str", crystal_frame: str, map_x: Tuple[float, float] = (90.0, 0.0),
              map_y: Tuple[float, float] = (0.0, 0.0)) -> Sample:
    """The three e planes of every grain of an EBSD grain file (docs/data-format.md).

    crystal_frame: 'x-a' (X along a, Y along b*) or 'x-astar' (X along a*, Y along b), as
    the EBSD software sets its crystal frame. map_x, map_y: the map's X and Y axes in the
    rock as (trend, plunge) in degrees; Y is made exactly perpendicular to X and Z
    completes the right-handed frame. The defaults are a horizontal map with X east and Y
    north.
    """
    x, y = _axis("map_x", map_x), _axis("map_y", map_y)
    try:
        return Sample(_core.Sample.read_ebsd(os.fspath(path), crystal_frame, x, y))
    except InputError as e:
        if e.path is None and e.message.startswith("Map Y "):
            raise InputError(f"Argument 'map_y' {y} is not perpendicular to 'map_x' {x}: {e.message}") from None
        raise


# -- helpers ---------------------------------------------------------------------------
def _length(name: str, values: Any) -> int:
    if isinstance(values, (str, bytes)) or not hasattr(values, "__len__"):
        raise TypeError(f"Argument '{name}' must be an array or a list, not {type(values).__name__}")
    return len(values)


def _column(name: str, values: Any) -> Sequence[Any]:
    array = np.asarray(values)
    if array.ndim != 1:
        raise ValueError(f"Argument '{name}' must be one-dimensional, found shape {array.shape}")
    return array.tolist()


def _field(name: str, value: Any) -> str:
    if value is None or (isinstance(value, float) and math.isnan(value) and name in ("group", "rotation_1",
                                                                                      "rotation_2", "rotation_3")):
        return ""
    if isinstance(value, bool):
        return "yes" if value else "no"
    if isinstance(value, float) and name in ("grain", "group", "twinned") and value.is_integer():
        return str(int(value))  # whole numbers that a float column holds (pandas with blanks)
    if isinstance(value, float):
        return repr(value)  # the shortest text that reads back to the same double
    text = str(value)
    if "\n" in text or "\r" in text:
        raise ValueError(f"Argument '{name}' holds a line break in '{text}'")
    return text


def _row_error(e: InputError, lines: List[str]) -> InputError:
    """The table reader's error on the private file, told in rows and columns."""
    if e.line < 2:
        return InputError(e.message)
    line = lines[e.line - 1]
    starts, position = [], 1
    for field in line.split(","):  # fields hold no comma: none of the written values has one
        starts.append(position)
        position += len(field) + 1
    column = sum(1 for s in starts if s <= e.column) if e.column else 0
    return InputError(e.message.replace("'planes.csv'", "the arrays"), None, e.line - 1, column)


def _axis(name: str, value: Any) -> Tuple[float, float]:
    try:
        trend, plunge = (float(v) for v in value)
    except (TypeError, ValueError):
        raise TypeError(f"Argument '{name}' must be a (trend, plunge) pair of numbers, found {value!r}") from None
    if not (0.0 <= trend <= 360.0 and -90.0 <= plunge <= 90.0):
        raise ValueError(f"Argument '{name}' must have a trend from 0 to 360 and a plunge from -90 to 90, "
                         f"found {value!r}")
    return trend, plunge


def _trend_plunge(vectors: np.ndarray) -> Tuple[np.ndarray, np.ndarray]:
    v = vectors.astype(np.float64)
    v = np.where(v[:, 2:3] > 0, -v, v)  # the lower end of the line
    trend = np.degrees(np.arctan2(v[:, 0], v[:, 1])) % 360.0
    plunge = np.degrees(np.arcsin(np.clip(-v[:, 2], -1.0, 1.0)))
    return trend, plunge
