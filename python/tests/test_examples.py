"""The Python examples run as a user runs them: the quickstart on the shipped table, and
the regional study on a 2-worker LocalCluster, whose rows equal a serial run's."""
import os
import subprocess
import sys

import pandas as pd
import pytest

import tavrin
from conftest import EXAMPLES, program

SCRIPTS = EXAMPLES / "python"


def run_script(name, *args, cwd):
    env = dict(os.environ, MPLBACKEND="Agg")
    run = subprocess.run([sys.executable, str(SCRIPTS / name), *map(str, args)], capture_output=True, text=True,
                         cwd=cwd, env=env, timeout=600)
    assert run.returncode == 0, run.stdout + run.stderr
    return run.stdout


def test_quickstart_prints_the_stress_and_draws_both_figures(tmp_path):
    out = run_script("quickstart.py", "--out", tmp_path / "figures", "--bootstrap", "10", cwd=tmp_path)
    sample = tavrin.read_table(EXAMPLES / "table-vertical-sigma1" / "twins.csv")
    result = tavrin.invert(sample, seed=25, bootstrap=10)
    assert f"sigma1  {result.sigma1.trend:6.1f} / {result.sigma1.plunge:4.1f}" in out
    assert f"R       {result.R:.3f}" in out
    for name in ("quickstart-page.png", "quickstart-shear.png"):
        assert (tmp_path / "figures" / name).read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


@pytest.fixture(scope="module")
def synthetic_tables(tmp_path_factory):
    """Eight small synthetic samples as tables: 12 grains each, two stress regimes."""
    synth, convert = program("TAVRIN_SYNTH_EXE"), program("TAVRIN_CONVERT_EXE")
    root = tmp_path_factory.mktemp("study")
    tables = root / "tables"
    tables.mkdir()
    for k in range(8):
        sigma1, sigma3 = ("0/90", "45/0") if k % 2 else ("120/0", "0/90")
        made = root / f"made{k}"
        subprocess.run([synth, "--sigma1", sigma1, "--sigma3", sigma3, "--ratio", "0.4", "--grains", "12",
                        "--seed", str(100 + k), "--out", str(made)], check=True, capture_output=True)
        subprocess.run([convert, "to-table", str(made / "DATA"), str(tables / f"s{k}.csv")], check=True,
                       capture_output=True)
    return tables


STUDY = ["--ntrial", "300", "--bootstrap", "4", "--ipct-scan", "80:100:10", "--crss", "10"]


def test_regional_study_on_two_workers_equals_a_serial_run(tmp_path, synthetic_tables):
    cluster_out = run_script("regional_study.py", synthetic_tables, tmp_path / "cluster", "--workers", "2", *STUDY,
                             cwd=tmp_path)
    run_script("regional_study.py", synthetic_tables, tmp_path / "serial", "--serial", *STUDY, cwd=tmp_path)
    assert "8 samples (0 failed)" in cluster_out
    on_cluster = pd.read_csv(tmp_path / "cluster" / "summary.csv", float_precision="round_trip")
    serial = pd.read_csv(tmp_path / "serial" / "summary.csv", float_precision="round_trip")
    assert len(on_cluster) == 8
    pd.testing.assert_frame_equal(on_cluster, serial, check_exact=True)
    for k in range(8):
        assert (tmp_path / "cluster" / f"s{k}.json").read_bytes() == (tmp_path / "serial" / f"s{k}.json").read_bytes()
        assert (tmp_path / "cluster" / f"s{k}.pdf").stat().st_size > 1000
    for column in ("sigma1_cone_95", "R_95_low", "recommended_ipct", "tensors", "differential_stress_mpa"):
        assert column in on_cluster.columns


def test_manifest_settings_replace_the_command_lines(tmp_path, synthetic_tables):
    manifest = tmp_path / "samples.csv"
    manifest.write_text("sample,path,seed,ntrial\n"
                        f"a,{synthetic_tables / 's0.csv'},7,200\n"
                        f"b,{synthetic_tables / 's1.csv'},,\n"
                        "c,missing.csv,,\n")
    run = subprocess.run([sys.executable, str(SCRIPTS / "regional_study.py"), str(manifest), str(tmp_path / "out"),
                          "--serial", "--ntrial", "300"], capture_output=True, text=True, timeout=600, cwd=tmp_path)
    assert run.returncode == 1  # one sample failed
    rows = pd.read_csv(tmp_path / "out" / "summary.csv", float_precision="round_trip").set_index("sample")
    expected = {"a": dict(seed=7, ntrial=200), "b": dict(ntrial=300)}
    for name, settings in expected.items():
        result = tavrin.invert(tavrin.read_table(synthetic_tables / ("s0.csv" if name == "a" else "s1.csv")), **settings)
        assert rows.loc[name, "R"] == result.R
        assert rows.loc[name, "sigma1_trend"] == result.sigma1.trend
    assert "missing.csv" in rows.loc["c", "error"]
