"""One inversion and its result."""
from __future__ import annotations

import inspect
import json
import math
import numbers
import os
import textwrap
from typing import Any, Callable, Dict, NamedTuple, Optional, Tuple, Union

from . import _core, _display
from ._errors import InputError
from ._sample import Sample


class Axis(NamedTuple):
    """A principal stress axis: trend in degrees clockwise from north, [0, 360), and plunge
    in degrees downward, [0, 90], on the lower end of the line."""

    trend: float
    plunge: float


class Result:
    """What ``tavrin.invert`` found, with every number of the command line's JSON.

    Reduced stress: compression negative, sigma 1 - sigma 3 of magnitude 1,
    R = (sigma 2 - sigma 3) / (sigma 1 - sigma 3) in [0, 1]; resolved shear stresses on
    the planes lie within [-0.5, 0.5], positive in the sense in which calcite twins.

    Attributes:
        sigma1, sigma2, sigma3: the optimized tensor's axes, each an ``Axis(trend, plunge)``.
        R, misfit, threshold: its ratio, its misfit (0 is a perfect fit) and the threshold
            tau_c in reduced units.
        planes: a pandas DataFrame, one row per plane, with the columns of the JSON's
            plane rows (pole as pole_trend and pole_plunge; with a second tensor, its
            stresses as second_shear_stress, second_normal_stress, second_rank,
            second_explained).
        uncertainty, ipct_scan, restarts, second_tensor, tensor_count,
            differential_stress: the JSON's blocks as dicts, None when not asked for. With a
            bootstrap, differential_stress also holds the 68% interval the JSON leaves out,
            as interval_68 in the form of interval_95 (MPa; high None when unbounded).
        gauges: with ``gauges="on"``, the JSON's gauges block as a dict: the dynamic
            analysis of the twinned planes and the side-by-side table of every method
            beside the inversion (docs/gauges.md); None otherwise.
        search: the best trial of the random search, as a dict.
        settings: the settings as used, as a dict.
    """

    def __init__(self, native: "_core.Result") -> None:
        self._native = native
        self._document: Dict[str, Any] = json.loads(native.json())
        d = self._document
        best = d["optimized"]
        self.sigma1 = Axis(best["sigma1"]["azimuth"], best["sigma1"]["plunge"])
        self.sigma2 = Axis(best["sigma2"]["azimuth"], best["sigma2"]["plunge"])
        self.sigma3 = Axis(best["sigma3"]["azimuth"], best["sigma3"]["plunge"])
        self.R: float = best["R"]
        self.misfit: float = best["misfit"]
        self.threshold: float = best["threshold"]
        self.search: Dict[str, Any] = d["search"]
        self.settings: Dict[str, Any] = d["settings"]
        self.uncertainty: Optional[Dict[str, Any]] = d.get("uncertainty")
        self.ipct_scan: Optional[Dict[str, Any]] = d.get("ipct_scan")
        self.restarts: Optional[Dict[str, Any]] = d.get("restarts")
        self.second_tensor: Optional[Dict[str, Any]] = d.get("second_tensor")
        self.tensor_count: Optional[Dict[str, Any]] = d.get("tensor_count")
        self.differential_stress: Optional[Dict[str, Any]] = _differential_stress(d, native)
        self.gauges: Optional[Dict[str, Any]] = d.get("gauges")
        self._planes = None

    @property
    def planes(self) -> Any:
        """One row per plane: identifier, grain, group, twinned, pole_trend, pole_plunge,
        shear_stress, normal_stress, rank, explained (and the second tensor's columns)."""
        if self._planes is None:
            import pandas as pd

            rows = []
            for p in self._document["planes"]:
                row = {"identifier": p["identifier"], "grain": p["grain"], "group": p["group"],
                       "twinned": p["twinned"], "pole_trend": p["pole"]["azimuth"],
                       "pole_plunge": p["pole"]["plunge"], "shear_stress": p["shear_stress"],
                       "normal_stress": p["normal_stress"], "rank": p["rank"], "explained": p["explained"]}
                for key, value in p.get("second_tensor", {}).items():
                    row["second_" + key] = value
                rows.append(row)
            self._planes = pd.DataFrame(rows)
        return self._planes

    def to_dict(self) -> Dict[str, Any]:
        """The same document as ``tavrin --json``, key for key and float for float (a new
        copy each call)."""
        return json.loads(self._native.json())

    def to_json(self, path: "os.PathLike[str] | str") -> None:
        """Writes the JSON document to path, as ``tavrin --json`` does."""
        self._native.write_json(os.fspath(path))

    def plot(self, path: "os.PathLike[str] | str") -> None:
        """Writes the figure page of the command line's ``--plot`` to path: .pdf, .svg or
        .png by the extension."""
        self._native.write_figure(os.fspath(path))

    def summary(self) -> str:
        """The summary the command line prints after a run (the stress found, R, the
        misfit, the counts of planes, the analyses' lines and what to report), without
        the lines naming the files it wrote."""
        return self._native.summary()

    def figure_svg(self) -> str:
        """The figure page of ``plot`` as an SVG document."""
        return self._native.figure_svg()

    def _repr_html_(self) -> str:
        # A result the page cannot be drawn for (a number not finite) still shows its table.
        try:
            figure: Union[str, InputError] = self._native.figure_svg()
        except InputError as e:
            figure = e
        return _display.result_html(self._native.summary(), figure)

    def __repr__(self) -> str:
        return (f"<tavrin.Result sigma1 {self.sigma1.trend:.1f}/{self.sigma1.plunge:.1f} "
                f"sigma3 {self.sigma3.trend:.1f}/{self.sigma3.plunge:.1f} R {self.R:.3f} misfit {self.misfit:.4f}>")


# The run settings, as the library's table describes them: name, kind, range, default,
# help line and what a value must be.
SETTINGS = json.loads(_core.setting_table())
_BY_NAME = {d["name"]: d for d in SETTINGS}
# The switches a word of another setting turns on: ipct="auto" is ipct_auto.
_SWITCHES = {(d["form_of"], d["choices"][0]): d["name"] for d in SETTINGS if d["kind"] == "switch"}
# Keywords of earlier versions, and the settings they name now.
_FORMER_NAMES = {"crss": "crss_mpa"}


def _default(d: Dict[str, Any]) -> Any:
    """A setting's default as a Python value: None when unset."""
    text = d["default"]
    if d["kind"] == "switch" or text == "":
        return None
    if d["kind"] == "choice":
        return int(text) if text.isdigit() else text
    return int(text) if d["kind"] == "whole" else float(text)


class Progress(float):
    """How far a run is: the fraction of the whole run done, 0 to 1 (a float, as it
    always was), with ``stage``, the name of the stage under way: "search", "optimizer",
    then the analyses' "ipct_scan", "restarts", "likelihood", "bootstrap", "tensors", and
    "analyses" once everything has ended."""

    stage: str

    def __new__(cls, fraction: float, stage: str) -> "Progress":
        p = super().__new__(cls, fraction)
        p.stage = stage
        return p

    def __repr__(self) -> str:
        return f"Progress({float(self)!r}, stage={self.stage!r})"


def invert(sample: Sample, *, progress: Optional[Callable[[Progress], Any]] = None, **settings: Any) -> Result:
    if not isinstance(sample, Sample):
        raise TypeError(f"Argument 'sample' must be a tavrin.Sample, not {type(sample).__name__}")
    if progress is not None and not callable(progress):
        raise TypeError(f"Argument 'progress' must be callable, not {type(progress).__name__}")
    report = None if progress is None else (lambda fraction, stage: progress(Progress(fraction, stage)))
    return Result(_core.analyze(sample._native, _settings_from_keywords(settings), report))


def _settings_from_keywords(settings: Dict[str, Any]) -> Dict[str, Any]:
    """The keywords of ``invert`` as the library's settings, each of its kind; the library
    checks their ranges."""
    chosen: Dict[str, Any] = {}
    for given, value in settings.items():
        name = _FORMER_NAMES.get(given, given)
        if name not in _BY_NAME or _BY_NAME[name]["kind"] == "switch":
            raise TypeError(f"invert() got an unexpected keyword argument '{given}'")
        if given != name and name in settings:
            raise TypeError(f"Arguments '{given}' and '{name}' name the same setting: give '{name}' alone")
        if value is None:
            continue
        words = [w for (of, w) in _SWITCHES if of == name]
        if isinstance(value, str) and value in words:
            chosen[_SWITCHES[(name, value)]] = True
        elif isinstance(value, str) and words:
            shown = " or ".join(repr(w) for w in words)
            raise ValueError(f"Argument '{name}' must be {_BY_NAME[name]['needs']} or {shown}, found {value!r}")
        else:
            chosen[name] = _checked(_BY_NAME[name], value)
    mode = chosen.get("mode", 1)
    if mode != 1 and 2 <= mode <= 6 and "axes" not in chosen:
        raise ValueError(f"Argument 'axes' is needed by search mode {mode}")
    return chosen


def _checked(d: Dict[str, Any], value: Any) -> Any:
    """value as its setting's kind takes it; its range is the library's to check."""
    name, kind = d["name"], d["kind"]
    if kind == "whole":
        return _whole(name, value)
    if kind == "stress":
        return _number(name, value)
    if kind == "scan":
        return _triple(name, value)
    if kind == "axes":
        return _axes(value)
    words = [w for w in d["choices"]] + [w for (of, w) in _SWITCHES if of == name]
    text = str(value) if isinstance(value, int) and not isinstance(value, bool) else value
    if not isinstance(text, str) or text not in d["choices"]:
        shown = " or ".join(repr(w) for w in words)
        raise ValueError(f"Argument '{name}' must be {shown}, found {value!r}")
    return text


def _signature() -> inspect.Signature:
    parameters = [inspect.Parameter("sample", inspect.Parameter.POSITIONAL_OR_KEYWORD)]
    for d in SETTINGS:
        if d["kind"] != "switch":
            parameters.append(inspect.Parameter(d["name"], inspect.Parameter.KEYWORD_ONLY, default=_default(d)))
    parameters.append(inspect.Parameter("progress", inspect.Parameter.KEYWORD_ONLY, default=None))
    return inspect.Signature(parameters, return_annotation=Result)


def _docstring() -> str:
    lines = []
    for d in SETTINGS:
        if d["kind"] == "switch":
            continue
        words = " ".join(d["help"].split("\n"))
        switches = [(w, _BY_NAME[s]["help"]) for (of, w), s in _SWITCHES.items() if of == d["name"]]
        for word, help_text in switches:
            words += f'; "{word}": ' + " ".join(help_text.split("\n"))
        lines.append(textwrap.fill(f"{d['name']}: {words}. Takes {d['needs']}; default {_default(d)!r}.", width=88,
                                   initial_indent=" " * 8, subsequent_indent=" " * 12))
    return _INVERT_DOC.format(settings="\n".join(lines))


_INVERT_DOC = """Finds the reduced stress tensor that best explains the sample's twins.

    The defaults are those of the command line without a PARAMETERS file; a sample read
    with ``read_data`` carries its PARAMETERS settings in ``sample.settings``, to pass on
    as ``invert(sample, **sample.settings)``. A setting given None keeps its default.
    The settings are those of ``tavrin.SETTINGS`` (the command line's options, by the
    library's names; ``crss`` is still taken for ``crss_mpa``).

    Args:
{settings}
        progress: a callable receiving a ``tavrin.Progress``: the fraction done, 0 to 1
            (a float), with ``.stage``, the name of the stage under way; called on this
            thread.

    The computation runs without the GIL; Ctrl-C stops it within half a second
    (KeyboardInterrupt), and an exception raised by ``progress`` stops it and is raised.
    Seeds come from the arguments alone, so a run gives the same result on any thread,
    process or machine.

    Raises:
        TypeError, ValueError: an argument of the wrong type or out of range, named.
        InputError: a sample that cannot be inverted.
    """

invert.__signature__ = _signature()  # type: ignore[attr-defined]
invert.__doc__ = _docstring()


def _differential_stress(document: Dict[str, Any], native: "_core.Result") -> Optional[Dict[str, Any]]:
    """The JSON's block, a copy, with the 68% interval beside the 95% one."""
    block = document.get("differential_stress")
    if block is None:
        return None
    block = dict(block)
    interval = native.differential_stress_interval_68
    if interval is not None:
        low, high = interval
        block["interval_68"] = {"low": low, "high": high if math.isfinite(high) else None}
    return block


def _whole(name: str, value: Any) -> int:
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError(f"Argument '{name}' must be a whole number, not {type(value).__name__} {value!r}")
    return int(value)


def _number(name: str, value: Any) -> float:
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"Argument '{name}' must be a number, not {type(value).__name__} {value!r}")
    return float(value)


def _triple(name: str, value: Any) -> Tuple[int, int, int]:
    if not isinstance(value, (tuple, list)) or len(value) != 3:
        raise TypeError(f"Argument '{name}' must be a (lo, hi, step) tuple, found {value!r}")
    return tuple(_whole(name, v) for v in value)  # type: ignore[return-value]


def _axes(value: Any) -> Tuple[int, int, int, int, float]:
    if not isinstance(value, (tuple, list)) or len(value) != 5:
        raise TypeError("Argument 'axes' must be (sigma1_trend, sigma1_plunge, sigma3_trend, sigma3_plunge, R), "
                        f"found {value!r}")
    return (*(_whole("axes", v) for v in value[:4]), _number("axes", value[4]))  # type: ignore[return-value]
