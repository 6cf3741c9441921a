"""One inversion and its result."""
from __future__ import annotations

import json
import math
import numbers
import os
from typing import Any, Callable, Dict, NamedTuple, Optional, Tuple, Union

from . import _core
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

    def __repr__(self) -> str:
        return (f"<tavrin.Result sigma1 {self.sigma1.trend:.1f}/{self.sigma1.plunge:.1f} "
                f"sigma3 {self.sigma3.trend:.1f}/{self.sigma3.plunge:.1f} R {self.R:.3f} misfit {self.misfit:.4f}>")


def invert(sample: Sample, *, ntrial: int = 10000, ipct: Union[int, str] = 90, seed: int = 1, maxit: int = 300,
           mode: int = 1,
           bootstrap: int = 0, bootstrap_seed: Optional[int] = None,
           ipct_scan: Optional[Tuple[int, int, int]] = None, restarts: int = 1, tensors: Union[int, str] = 1,
           crss: Optional[float] = None, jobs: Optional[int] = None,
           progress: Optional[Callable[[float], Any]] = None,
           axes: Optional[Tuple[int, int, int, int, float]] = None, method: str = "classic") -> Result:
    """Finds the reduced stress tensor that best explains the sample's twins.

    The defaults are those of the command line without a PARAMETERS file; a sample read
    with ``read_data`` carries its PARAMETERS settings in ``sample.settings``, to pass on
    as ``invert(sample, **sample.settings)``.

    Args:
        ntrial: candidate tensors of the random search, at least 1.
        ipct: per cent of the twinned planes required at or above the threshold, 0..100;
            "auto": the ipct scan's recommended row is the result (the scan of ``ipct_scan``,
            else 60 to 100 by 5).
        seed: seed of the random search.
        maxit: optimizer steps, 0..1000000.
        mode: search mode: 1 all at random; 2 sigma 1 given; 3 sigma 3 given; 4 both axes
            given, R at random; 5 the tensor given; 6 R given. Modes 2 to 6 need ``axes``.
        axes: (sigma1_trend, sigma1_plunge, sigma3_trend, sigma3_plunge, R) for modes 2
            to 6, whole degrees.
        bootstrap: replicates over grains for the cones of the axes and the intervals of R
            and tau_c; 0: none.
        bootstrap_seed: seed of the resampling; None: ``seed``.
        ipct_scan: (lo, hi, step): one inversion per ipct and a recommended ipct.
        restarts: independent searches from seeds derived from ``seed``; the best is kept.
        tensors: 1, 2, or "auto" (two only when the data need them).
        crss: critical resolved shear stress in MPa, for the differential stress.
        jobs: threads; None or 0: every core. The result does not depend on it.
        progress: a callable receiving the fraction done, 0 to 1, called on this thread.
        method: "classic", or "likelihood": the tensor, the threshold, its spread and the
            share of misclassified planes fitted together, with no ipct to choose.

    The computation runs without the GIL; Ctrl-C stops it within half a second
    (KeyboardInterrupt), and an exception raised by ``progress`` stops it and is raised.
    Seeds come from the arguments alone, so a run gives the same result on any thread,
    process or machine.

    Raises:
        TypeError, ValueError: an argument of the wrong type or out of range, named.
        InputError: a sample that cannot be inverted.
    """
    if not isinstance(sample, Sample):
        raise TypeError(f"Argument 'sample' must be a tavrin.Sample, not {type(sample).__name__}")
    if tensors not in (1, 2, "auto") or isinstance(tensors, bool):
        raise ValueError(f"Argument 'tensors' must be 1, 2 or 'auto', found {tensors!r}")
    if method not in ("classic", "likelihood"):
        raise ValueError(f"Argument 'method' must be 'classic' or 'likelihood', found {method!r}")
    ipct_auto = isinstance(ipct, str) and ipct == "auto"
    if isinstance(ipct, str) and not ipct_auto:
        raise ValueError(f"Argument 'ipct' must be a whole per cent or 'auto', found {ipct!r}")
    if progress is not None and not callable(progress):
        raise TypeError(f"Argument 'progress' must be callable, not {type(progress).__name__}")
    settings = {
        "ntrial": _whole("ntrial", ntrial), "ipct": 90 if ipct_auto else _whole("ipct", ipct),
        "ipct_auto": ipct_auto, "method": method, "seed": _whole("seed", seed),
        "maxit": _whole("maxit", maxit), "mode": _whole("mode", mode), "bootstrap": _whole("bootstrap", bootstrap),
        "bootstrap_seed": None if bootstrap_seed is None else _whole("bootstrap_seed", bootstrap_seed),
        "ipct_scan": None if ipct_scan is None else _triple("ipct_scan", ipct_scan),
        "restarts": _whole("restarts", restarts), "tensors": str(tensors),
        "crss": None if crss is None else _number("crss", crss),
        "jobs": 0 if jobs is None else _whole("jobs", jobs),
        "axes": None if axes is None else _axes(axes),
    }
    if not -2**31 <= settings["seed"] < 2**31:
        raise ValueError(f"Argument 'seed' must lie within {-2**31} to {2**31 - 1}, found {seed}")
    if settings["mode"] != 1 and axes is None and 2 <= settings["mode"] <= 6:
        raise ValueError(f"Argument 'axes' is needed by search mode {mode}")
    return Result(_core.analyze(sample._native, settings, progress))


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
    value = int(value)
    if not -2**62 < value < 2**62:
        raise ValueError(f"Argument '{name}' is out of range, found {value}")
    if name != "seed" and not -2**31 <= value < 2**31 and name != "bootstrap_seed":
        raise ValueError(f"Argument '{name}' is out of range, found {value}")
    return value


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
