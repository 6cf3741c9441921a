"""A regional study: many samples inverted on a Dask cluster, one summary table.

    python3 regional_study.py INPUT OUT [--scheduler ADDRESS] [--workers N] [settings]

INPUT is a folder of tables (every *.csv in it is a sample named after the file) or a
CSV manifest with a row per sample: the columns `sample` and `path` (a table, relative
to the manifest's folder), and optionally any of the settings below, which replace the
command line's for that sample (`ipct_scan` as LO:HI:STEP).

OUT receives summary.csv (a row per sample: planes, axes, R, misfit, threshold, the 68%
and 95% cones with a bootstrap, the 95% interval of R, the recommended ipct of a scan,
the tensor count and the differential stress with --crss), and each sample's JSON and
figure page (SAMPLE.json, SAMPLE.pdf). A sample that cannot be inverted gets its error
in the `error` column and no files.

Without --scheduler the work runs on a LocalCluster of --workers processes. Each
inversion runs on one thread of one worker, and its seeds come from the settings, so
the table does not depend on which worker ran what.
"""
from __future__ import annotations

import argparse
import math
import os
import pathlib
import sys
import tempfile
import time
from typing import Any, Dict, List, Optional

import pandas as pd

import tavrin

SETTINGS = ("ntrial", "ipct", "seed", "maxit", "bootstrap", "bootstrap_seed", "ipct_scan", "restarts", "tensors",
            "crss")


def run_sample(task: Dict[str, Any]) -> Dict[str, Any]:
    """Inverts one sample; returns its summary row, JSON text and figure bytes (so that
    the workers need no file system shared with the client)."""
    row: Dict[str, Any] = {"sample": task["sample"]}
    try:
        sample = tavrin.read_table(task["path"])
        result = tavrin.invert(sample, jobs=1, **task["settings"])
    except (tavrin.InputError, ValueError, TypeError) as e:
        row["error"] = str(e)
        return {"row": row, "json": None, "figure": None}
    row.update(summary_row(len(sample), result))
    with tempfile.TemporaryDirectory(prefix="tavrin-study-") as folder:
        json_path = os.path.join(folder, "result.json")
        figure_path = os.path.join(folder, "page.pdf")
        result.to_json(json_path)
        result.plot(figure_path)
        with open(json_path, "rb") as f:
            json_bytes = f.read()
        with open(figure_path, "rb") as f:
            figure_bytes = f.read()
    return {"row": row, "json": json_bytes, "figure": figure_bytes, "inversions": inversion_count(result)}


def summary_row(planes: int, result: tavrin.Result) -> Dict[str, Any]:
    row: Dict[str, Any] = {"planes": planes}
    for name in ("sigma1", "sigma2", "sigma3"):
        axis = getattr(result, name)
        row[f"{name}_trend"], row[f"{name}_plunge"] = axis.trend, axis.plunge
    row.update(R=result.R, misfit=result.misfit, threshold=result.threshold)
    if result.uncertainty:
        for name in ("sigma1", "sigma2", "sigma3"):
            row[f"{name}_cone_68"] = result.uncertainty[name]["half_angle_68"]
            row[f"{name}_cone_95"] = result.uncertainty[name]["half_angle_95"]
        row["R_95_low"] = result.uncertainty["R"]["interval_95"]["low"]
        row["R_95_high"] = result.uncertainty["R"]["interval_95"]["high"]
    if result.ipct_scan:
        row["recommended_ipct"] = result.ipct_scan["recommended"]
    row["tensors"] = result.tensor_count["tensors"] if result.tensor_count else 1
    if result.differential_stress:
        row["differential_stress_mpa"] = result.differential_stress["mpa"]
    return row


def inversion_count(result: tavrin.Result) -> int:
    """Searches with their optimizer that the run made: the restarts, the bootstrap's
    replicates, and each scan row with its own replicates."""
    count = result.restarts["count"] if result.restarts else 1
    replicates = result.uncertainty["replicates"] if result.uncertainty else 0
    count += replicates
    if result.ipct_scan:
        count += len(result.ipct_scan["rows"]) * (1 + replicates)
    if result.second_tensor:
        count += 1
    return count


def tasks_of(source: pathlib.Path, defaults: Dict[str, Any]) -> List[Dict[str, Any]]:
    if source.is_dir():
        tables = sorted(source.glob("*.csv"))
        if not tables:
            raise SystemExit(f"regional_study: no table (*.csv) in '{source}'")
        return [{"sample": t.stem, "path": str(t), "settings": dict(defaults)} for t in tables]
    manifest = pd.read_csv(source, dtype=str, keep_default_na=False)
    missing = {"sample", "path"} - set(manifest.columns)
    if missing:
        raise SystemExit(f"regional_study: the manifest '{source}' lacks the column(s) {', '.join(sorted(missing))}")
    tasks = []
    for _, r in manifest.iterrows():
        settings = dict(defaults)
        for name in SETTINGS:
            if name in manifest.columns and r[name].strip():
                settings[name] = setting_value(name, r[name].strip())
        tasks.append({"sample": r["sample"], "path": str(source.parent / r["path"]), "settings": settings})
    return tasks


def setting_value(name: str, text: str) -> Any:
    if name == "ipct_scan":
        return tuple(int(v) for v in text.split(":"))
    if name == "tensors":
        return text if text == "auto" else int(text)
    if name == "crss":
        return float(text)
    return int(text)


def main(argv: Optional[List[str]] = None) -> int:
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("input", type=pathlib.Path, help="a folder of tables, or a CSV manifest")
    p.add_argument("out", type=pathlib.Path, help="folder of summary.csv and of every sample's files")
    p.add_argument("--scheduler", help="address of a running Dask scheduler (default: a LocalCluster)")
    p.add_argument("--workers", type=int, default=os.cpu_count() or 1, help="LocalCluster processes")
    p.add_argument("--serial", action="store_true", help="no Dask: one sample after the other in this process")
    p.add_argument("--ntrial", type=int, default=10000)
    p.add_argument("--ipct", type=int, default=90)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--maxit", type=int, default=300)
    p.add_argument("--bootstrap", type=int, default=0)
    p.add_argument("--bootstrap-seed", dest="bootstrap_seed", type=int)
    p.add_argument("--ipct-scan", dest="ipct_scan", type=lambda t: setting_value("ipct_scan", t))
    p.add_argument("--restarts", type=int, default=1)
    p.add_argument("--tensors", type=lambda t: setting_value("tensors", t), default=1)
    p.add_argument("--crss", type=float)
    a = p.parse_args(argv)
    defaults = {name: getattr(a, name) for name in SETTINGS if getattr(a, name) is not None}
    tasks = tasks_of(a.input, defaults)
    a.out.mkdir(parents=True, exist_ok=True)

    # The clock runs over the inversions only, not over the start of the cluster.
    if a.serial:
        start = time.perf_counter()
        outcomes = [run_sample(t) for t in tasks]
    else:
        from dask.distributed import Client, LocalCluster

        if a.scheduler:
            client, cluster = Client(a.scheduler), None
        else:
            cluster = LocalCluster(n_workers=a.workers, threads_per_worker=1, processes=True,
                                   dashboard_address=None)
            client = Client(cluster)
        try:
            if cluster is not None:
                client.wait_for_workers(a.workers)
            start = time.perf_counter()
            futures = client.map(run_sample, tasks, pure=False)
            outcomes = client.gather(futures)
        finally:
            client.close()
            if cluster is not None:
                cluster.close()
    elapsed = time.perf_counter() - start

    rows = []
    for o in outcomes:
        name = o["row"]["sample"]
        if o["json"] is not None:
            (a.out / f"{name}.json").write_bytes(o["json"])
            (a.out / f"{name}.pdf").write_bytes(o["figure"])
        rows.append(o["row"])
    pd.DataFrame(rows).to_csv(a.out / "summary.csv", index=False, float_format="%.17g")
    inversions = sum(o.get("inversions", 0) for o in outcomes)
    failed = sum(1 for o in outcomes if o["json"] is None)
    print(f"{len(tasks)} samples ({failed} failed), {inversions} inversions in {elapsed:.1f} s: "
          f"{inversions / elapsed if elapsed > 0 else math.inf:.1f} inversions per second; "
          f"summary in {a.out / 'summary.csv'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
