"""The package gives the command line's JSON document, number for number: every shipped
example (DATA and table), plain and with the analyses, and a figure page like its own."""
import json
import subprocess

import pytest

import tavrin
from conftest import EXAMPLES

DATA_EXAMPLES = sorted(p.parent.name for p in EXAMPLES.glob("*/DATA") if (p.parent / "PARAMETERS").exists())
TABLE_EXAMPLES = sorted(p.parent.name for p in EXAMPLES.glob("*/twins.csv") if (p.parent / "PARAMETERS").exists())

# (command line options, the same as keyword arguments of invert), each run on one example.
ANALYSES = [
    ([], {}),
    (["--bootstrap", "12", "--bootstrap-seed", "7", "--crss", "10"], dict(bootstrap=12, bootstrap_seed=7, crss=10.0)),
    (["--ipct-scan", "80:100:10", "--restarts", "3"], dict(ipct_scan=(80, 100, 10), restarts=3)),
    (["--tensors", "auto", "--jobs", "2"], dict(tensors="auto", jobs=2)),
    (["--tensors", "2", "--ntrial", "3000", "--seed", "9"], dict(tensors=2, ntrial=3000, seed=9)),
    (["--gauges", "on", "--bootstrap", "8"], dict(gauges="on", bootstrap=8)),
]


def without_paths(document):
    """The document less what names the program or where the inputs lie."""
    d = dict(document)
    d.pop("program")
    d["inputs"] = [{k: v for k, v in i.items() if k != "path"} for i in d["inputs"]]
    return d


def command_line_json(tavrin_exe, args, tmp_path):
    out = tmp_path / "cli.json"
    run = subprocess.run([tavrin_exe, "-q", "--json", str(out), *args], capture_output=True, text=True,
                         cwd=tmp_path)
    assert run.returncode == 0, run.stderr
    return json.loads(out.read_text(encoding="utf-8"))


def parameters_line(folder):
    mode, ntrial, ipct, seed, maxit = (int(v) for v in (folder / "PARAMETERS").read_text().split()[:5])
    return dict(mode=mode, ntrial=ntrial, ipct=ipct, seed=seed, maxit=maxit)


@pytest.mark.parametrize("name", DATA_EXAMPLES)
def test_data_examples_as_the_command_line(tavrin_exe, tmp_path, name):
    folder = EXAMPLES / name
    sample = tavrin.read_data(folder / "PARAMETERS", folder / "DATA")
    result = tavrin.invert(sample, **sample.settings)
    expected = command_line_json(tavrin_exe, [str(folder / "PARAMETERS"), str(folder / "DATA"),
                                              str(tmp_path / "OUTPUT")], tmp_path)
    assert without_paths(result.to_dict()) == without_paths(expected)


@pytest.mark.parametrize("name", TABLE_EXAMPLES)
def test_table_examples_as_the_command_line(tavrin_exe, tmp_path, name):
    folder = EXAMPLES / name
    table = folder / "twins.csv"
    result = tavrin.invert(tavrin.read_table(table), **parameters_line(folder))
    expected = command_line_json(tavrin_exe, ["--data-csv", str(table), str(folder / "PARAMETERS")], tmp_path)
    # The command line read its settings from PARAMETERS; here they are arguments.
    expected["inputs"] = [i for i in expected["inputs"] if i["role"] != "parameters"]
    assert without_paths(result.to_dict()) == without_paths(expected)


@pytest.mark.parametrize("options, kwargs", ANALYSES, ids=[" ".join(o) or "plain" for o, _ in ANALYSES])
def test_analyses_as_the_command_line(tavrin_exe, tmp_path, options, kwargs):
    folder = EXAMPLES / "two-events"
    settings = {**tavrin.read_data(folder / "PARAMETERS", folder / "DATA").settings, **kwargs}
    result = tavrin.invert(tavrin.read_data(folder / "PARAMETERS", folder / "DATA"), **settings)
    expected = command_line_json(tavrin_exe, [*options, str(folder / "PARAMETERS"), str(folder / "DATA"),
                                              str(tmp_path / "OUTPUT")], tmp_path)
    assert without_paths(result.to_dict()) == without_paths(expected)
    blocks = {"uncertainty": "--bootstrap", "ipct_scan": "--ipct-scan", "restarts": "--restarts",
              "differential_stress": "--crss", "tensor_count": "--tensors", "gauges": "--gauges"}
    for attribute, option in blocks.items():
        assert (getattr(result, attribute) is None) == (option not in options), attribute


def test_differential_stress_holds_the_68_interval_too(tavrin_exe, tmp_path):
    folder = EXAMPLES / "vertical-sigma1"
    sample = tavrin.read_data(folder / "PARAMETERS", folder / "DATA")
    result = tavrin.invert(sample, **{**sample.settings, "bootstrap": 12, "crss": 10.0})
    expected = command_line_json(tavrin_exe, ["--bootstrap", "12", "--crss", "10", str(folder / "PARAMETERS"),
                                              str(folder / "DATA"), str(tmp_path / "OUTPUT")], tmp_path)
    # The JSON's block, with the 68% interval beside the 95% one and within it; the
    # document itself stays the JSON file's.
    d = dict(result.differential_stress)
    inner = d.pop("interval_68")
    assert d == expected["differential_stress"]
    outer = d["interval_95"]
    assert outer["low"] <= inner["low"] <= inner["high"] <= (outer["high"] or float("inf"))
    assert "interval_68" not in result.to_dict()["differential_stress"]


def test_gauges_of_a_measured_table_as_the_command_line(tavrin_exe, tmp_path):
    """A table with the gauges' columns: the strain gauge, the twin density beside the
    CRSS's stress and the dynamic analysis, with cones, number for number."""
    lines = [line for line in (EXAMPLES / "table-vertical-sigma1" / "twins.csv").read_text().splitlines()
             if not line.startswith("#")]
    header, rows = lines[0].split(","), [line.split(",") for line in lines[1:]]
    twinned = header.index("twinned")
    measured = [",".join(header + ["lamellae", "thickness_sum", "grain_width", "traverse_length", "traverse_twins"])]
    for k, row in enumerate(rows):
        on = row[twinned] == "yes"
        measured.append(",".join(row + ["3" if on else "", str(1 + k % 7) if on else "", "250", "0.1",
                                        str(8 + int(row[0]) % 5)]))
    table = tmp_path / "measured.csv"
    table.write_text("\n".join(measured) + "\n")
    result = tavrin.invert(tavrin.read_table(table), ntrial=2000, gauges="on", bootstrap=6, crss=10.0)
    expected = command_line_json(tavrin_exe, ["--data-csv", str(table), "--ntrial", "2000", "--gauges", "on",
                                              "--bootstrap", "6", "--crss", "10"], tmp_path)
    assert without_paths(result.to_dict()) == without_paths(expected)
    assert result.gauges == expected["gauges"]
    assert [row["available"] for row in result.gauges["side_by_side"]] == [True, True, True, True]
    assert result.gauges["twin_density"]["crss_stress_mpa"] == expected["differential_stress"]["mpa"]


def test_result_attributes_are_the_documents(tmp_path):
    folder = EXAMPLES / "vertical-sigma1"
    sample = tavrin.read_data(folder / "PARAMETERS", folder / "DATA")
    result = tavrin.invert(sample, **sample.settings)
    d = result.to_dict()
    best = d["optimized"]
    assert result.sigma1 == (best["sigma1"]["azimuth"], best["sigma1"]["plunge"])
    assert result.sigma3.trend == best["sigma3"]["azimuth"] and result.sigma3.plunge == best["sigma3"]["plunge"]
    assert (result.R, result.misfit, result.threshold) == (best["R"], best["misfit"], best["threshold"])
    planes = result.planes
    assert len(planes) == len(d["planes"]) == len(sample)
    first = d["planes"][0]
    assert planes.iloc[0][["identifier", "shear_stress", "rank"]].tolist() == [
        first["identifier"], first["shear_stress"], first["rank"]]
    result.to_json(tmp_path / "r.json")
    assert json.loads((tmp_path / "r.json").read_text()) == d


@pytest.mark.parametrize("extension", ["svg", "pdf", "png"])
def test_figure_page_as_the_command_line(tavrin_exe, tmp_path, extension):
    folder = EXAMPLES / "horizontal-compression"
    sample = tavrin.read_data(folder / "PARAMETERS", folder / "DATA")
    tavrin.invert(sample, **sample.settings).plot(tmp_path / f"py.{extension}")
    run = subprocess.run([tavrin_exe, "-q", "--plot", str(tmp_path / f"cli.{extension}"), str(folder / "PARAMETERS"),
                          str(folder / "DATA"), str(tmp_path / "OUTPUT")], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    ours, theirs = (tmp_path / f"py.{extension}").read_bytes(), (tmp_path / f"cli.{extension}").read_bytes()
    assert ours[:4] == theirs[:4] and len(ours) > 1000
    if extension == "svg":  # the vector page is the same text
        assert ours == theirs


@pytest.mark.parametrize("frame, map_x, map_y", [
    ("x-a", (30, 0), (120, 60)),    # the example's inclined section, as its TRUTH places it
    ("x-astar", (90, 0), (0, 0)),   # the default map, the other crystal frame
])
def test_ebsd_grains_as_the_command_line(tavrin_exe, tmp_path, frame, map_x, map_y):
    grains = str(EXAMPLES / "ebsd-inclined-section" / "grains.csv")
    placed = ["--crystal-frame", frame, "--map-x", "%g/%g" % map_x, "--map-y", "%g/%g" % map_y]
    sample = tavrin.read_ebsd(grains, crystal_frame=frame, map_x=map_x, map_y=map_y)
    result = tavrin.invert(sample, ntrial=3000, seed=5, bootstrap=4)
    expected = command_line_json(tavrin_exe, ["--ebsd", grains, *placed, "--ntrial", "3000", "--seed", "5",
                                              "--bootstrap", "4"], tmp_path)
    assert without_paths(result.to_dict()) == without_paths(expected)
    check = subprocess.run([tavrin_exe, "--check", "--ebsd", grains, *placed], capture_output=True, text=True)
    assert check.returncode in (0, 3), check.stderr
    assert sample.warnings == [line for line in check.stderr.splitlines() if ": warning: " in line]
