"""Samples from arrays and data frames are the table's planes; bad input is refused with
where it was found."""
import numpy as np
import pandas as pd
import pytest

import tavrin
from conftest import EXAMPLES, SOURCE

TABLE = EXAMPLES / "table-vertical-sigma1" / "twins.csv"
FAST = dict(ntrial=500, seed=25)


def table_frame():
    return pd.read_csv(TABLE, comment="#")


def without_source(document):
    """The document less the title and inputs, which name the file a table came from."""
    return {k: v for k, v in document.items() if k not in ("title", "inputs")}


def test_from_arrays_and_from_dataframe_give_the_tables_result():
    df = table_frame()
    expected = tavrin.invert(tavrin.read_table(TABLE), **FAST).to_dict()
    arrays = tavrin.Sample.from_arrays(df.grain.to_numpy(), df.c_trend.to_numpy(), df.c_plunge.to_numpy(),
                                       df.pole_trend.to_numpy(), df.pole_plunge.to_numpy(),
                                       df.twinned.to_numpy(), df.group.to_numpy(),
                                       rotation_1=df.rotation_1.to_numpy(), rotation_2=df.rotation_2.to_numpy(),
                                       rotation_3=df.rotation_3.to_numpy())
    lists = tavrin.Sample.from_dataframe(df.rename(columns=str.upper))
    for sample in (arrays, lists):
        assert len(sample) == len(df)
        got = tavrin.invert(sample, **FAST).to_dict()
        assert without_source(got) == without_source(expected)
        assert got["inputs"] == []


def test_to_dataframe_gives_the_planes_back():
    sample = tavrin.read_table(TABLE)
    planes = sample.to_dataframe()
    assert len(planes) == len(sample)
    again = tavrin.invert(sample, **FAST).planes
    assert planes.identifier.tolist() == again.identifier.tolist()
    assert planes.twinned.tolist() == again.twinned.tolist()
    # The poles in degrees agree with the JSON's to single precision.
    assert np.allclose(planes.pole_trend, again.pole_trend, atol=1e-3)
    assert np.allclose(planes.pole_plunge, again.pole_plunge, atol=1e-3)


def test_planes_from_booleans_and_lists_with_whole_floats():
    df = table_frame()
    df = df[df.group == 0]  # without a group column, every plane is in group 0
    twinned = (df.twinned == "yes").tolist()
    sample = tavrin.Sample.from_arrays(df.grain.astype(float).tolist(), df.c_trend.tolist(), df.c_plunge.tolist(),
                                       df.pole_trend.tolist(), df.pole_plunge.tolist(), twinned)
    assert len(sample) == len(df)
    assert sample.to_dataframe().twinned.sum() == sum(twinned)


# A row of good values, then the column to spoil and its bad value, the row's position and
# the start of the message.
GOOD = dict(grain=[1, 1], c_trend=[155.0, 155.0], c_plunge=[4.0, 4.0], pole_trend=[175.0, 342.0],
            pole_plunge=[22.0, 22.0], twinned=["yes", "no"])
BAD_VALUES = [
    ("pole_plunge", 1, 95.0, 5, "Expected a plunge from -90 to 90"),
    ("c_trend", 0, 400.0, 2, "Expected a trend"),
    ("twinned", 1, "maybe", 6, "Expected"),
    ("grain", 0, "x1", 1, "Expected"),
    ("c_trend", 1, 156.0, 2, "Expected the c axis of grain 1"),
]


@pytest.mark.parametrize("column, row, value, position, message", BAD_VALUES)
def test_from_arrays_refuses_with_row_and_column(column, row, value, position, message):
    arrays = {k: list(v) for k, v in GOOD.items()}
    arrays[column][row] = value
    with pytest.raises(tavrin.InputError) as caught:
        tavrin.Sample.from_arrays(**arrays)
    e = caught.value
    assert isinstance(e, ValueError)
    assert (e.path, e.line, e.column) == (None, row + 1, position)
    assert e.message.startswith(message), e.message


TABLE_ERRORS = [
    ("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n1,155,4,175,95,yes\n", 2, 13, "Expected a plunge"),
    ("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n1,155,4,175,22,yes\n1,155,4,175,22,perhaps\n", 3, 16,
     "Expected"),
    ("grain,c_trend,c_plunge,pole_trend,pole_plunge\n1,155,4,175,22\n", 1, 0, ""),
]


@pytest.mark.parametrize("text, line, column, message", TABLE_ERRORS)
def test_read_table_refuses_with_path_line_and_column(tmp_path, text, line, column, message):
    path = tmp_path / "twins.csv"
    path.write_text(text)
    with pytest.raises(tavrin.InputError) as caught:
        tavrin.read_table(path)
    e = caught.value
    assert (e.path, e.line) == (str(path), line)
    if column:
        assert e.column == column
    assert e.message.startswith(message)
    assert str(e).startswith(f"{path}:{line}:")


def test_read_table_error_is_the_command_lines(tavrin_exe, tmp_path):
    import subprocess

    path = tmp_path / "twins.csv"
    path.write_text(TABLE_ERRORS[0][0])
    (tmp_path / "PARAMETERS").write_text("1 100 90 1 300 0 0\n0 0\n")
    run = subprocess.run([tavrin_exe, "-q", "--data-csv", str(path), str(tmp_path / "PARAMETERS")],
                         capture_output=True, text=True)
    assert run.returncode != 0
    with pytest.raises(tavrin.InputError) as caught:
        tavrin.read_table(path)
    assert str(caught.value) in run.stderr


def test_read_data_refuses_a_bad_record(tmp_path):
    folder = EXAMPLES / "horizontal-compression"
    lines = (folder / "DATA").read_text().splitlines(keepends=True)
    data = tmp_path / "DATA"
    # Spoil the first measurement record after the titles and the rotation record.
    k = next(i for i, l in enumerate(lines) if i >= 10 and l.strip() and l.split()[0].isdigit())
    lines[k] = "xx" + lines[k][2:]
    data.write_text("".join(lines))
    with pytest.raises(tavrin.InputError) as caught:
        tavrin.read_data(folder / "PARAMETERS", data)
    assert caught.value.path == str(data) and caught.value.line > 0


def test_missing_file_names_it(tmp_path):
    with pytest.raises(tavrin.InputError) as caught:
        tavrin.read_table(tmp_path / "none.csv")
    assert caught.value.path == str(tmp_path / "none.csv")


def test_ebsd_map_axes_turn_the_planes():
    grains = EXAMPLES / "ebsd-inclined-section" / "grains.csv"
    flat = tavrin.read_ebsd(grains, crystal_frame="x-a")
    inclined = tavrin.read_ebsd(grains, crystal_frame="x-a", map_x=(30, 0), map_y=(120, 60))
    assert len(flat) == len(inclined) == 3 * 160
    assert not np.allclose(flat.to_dataframe().pole_plunge, inclined.to_dataframe().pole_plunge)
    # The map's frame was chosen so that the truth's sigma 1 (300/30) is found.
    result = tavrin.invert(inclined, ntrial=2000)
    s1 = np.array([np.sin(np.radians(result.sigma1.trend)) * np.cos(np.radians(result.sigma1.plunge)),
                   np.cos(np.radians(result.sigma1.trend)) * np.cos(np.radians(result.sigma1.plunge)),
                   -np.sin(np.radians(result.sigma1.plunge))])
    truth = np.array([np.sin(np.radians(300)) * np.cos(np.radians(30)), np.cos(np.radians(300)) * np.cos(np.radians(30)),
                      -np.sin(np.radians(30))])
    assert np.degrees(np.arccos(min(1.0, abs(float(s1 @ truth))))) < 10


BAD_ARGUMENTS = [
    (lambda: tavrin.Sample.from_arrays([1], [1], [1], [1], [1], [1, 0]), ValueError, "twinned"),
    (lambda: tavrin.Sample.from_arrays(1, [1], [1], [1], [1], [1]), TypeError, "grain"),
    (lambda: tavrin.Sample.from_arrays(**GOOD, rotation_1=[0, 0]), ValueError, "rotation_1"),
    (lambda: tavrin.Sample.from_dataframe(pd.DataFrame({"grain": [1]})), ValueError, "c_trend"),
    (lambda: tavrin.Sample.from_dataframe({"grain": [1]}), TypeError, "'df' must be a pandas DataFrame, not dict"),
    (lambda: tavrin.Sample.from_arrays(**dict(GOOD, c_trend=None)), TypeError, "'c_trend' must be an array"),
    (lambda: tavrin.invert(tavrin.read_table(TABLE), ipct_scan=(100, 60, 5)), ValueError, "LO at most HI"),
    (lambda: tavrin.read_ebsd(EXAMPLES / "ebsd-inclined-section" / "grains.csv", crystal_frame="x-b"), ValueError,
     "crystal_frame"),
    (lambda: tavrin.read_ebsd(EXAMPLES / "ebsd-inclined-section" / "grains.csv", crystal_frame="x-a",
                              map_x=(30, 0), map_y=(40, 0)), ValueError, "map_y"),
    (lambda: tavrin.read_ebsd(EXAMPLES / "ebsd-inclined-section" / "grains.csv", crystal_frame="x-a",
                              map_x="east"), TypeError, "map_x"),
]


@pytest.mark.parametrize("call, error, name", BAD_ARGUMENTS)
def test_bad_arguments_are_named(call, error, name):
    with pytest.raises(error, match=name):
        call()


def test_read_table_with_a_column_map_reads_headers_no_rule_knows(tmp_path):
    sheet = SOURCE / "tests" / "e2e" / "fixtures" / "spreadsheets" / "european.csv"
    text = sheet.read_text(encoding="utf-8-sig")
    own = tmp_path / "own.csv"
    own.write_text(text.replace("Grain;C trend;C plunge;Pole trend;Pole plunge;Twinned",
                                "Korn;C Az;C Pl;P Az;P Pl;Zwilling"), encoding="utf-8")
    with pytest.raises(tavrin.InputError):
        tavrin.read_table(own)
    mapped = tavrin.read_table(own, columns={"grain": "Korn", "c_trend": "C Az", "c_plunge": "C Pl",
                                             "pole_trend": "P Az", "pole_plunge": "P Pl", "twinned": "Zwilling"})
    settings = dict(ntrial=500, seed=3, jobs=1)
    assert tavrin.invert(mapped, **settings).to_dict()["optimized"] == \
        tavrin.invert(tavrin.read_table(sheet), **settings).to_dict()["optimized"]
    with pytest.raises(ValueError, match="'colour'"):
        tavrin.read_table(own, columns={"colour": "Korn"})


HEADER = "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n"
# What a file can hold that no table is: each refused with InputError naming the path,
# line and column, within the time and memory of a bound, and its text escaped.
UNREADABLE = [
    ("a 10 MB row", HEADER.encode() + b"1," * (5 << 20) + b"\n", 2, 65537, "Expected a line of at most 65536 bytes"),
    ("UTF-16", ("\ufeff" + HEADER).encode("utf-16-le"), 1, 1, "Expected text in UTF-8, found a UTF-16 byte-order mark"),
    ("binary", bytes(range(256)), 1, 1, "Expected text, found the byte '\\x00'"),
    ("Latin-1 in a field", HEADER.encode() + b"1,15\xe95,4,175,22,yes\n", 2, 3,
     "Expected a number in 'c_trend', found '15\\xE95'"),
    ("an escape byte", HEADER.encode() + b"1,15\x1b[31m5,4,175,22,yes\n", 2, 3,
     "Expected a number in 'c_trend', found '15\\x1B[31m5'"),
    ("65,536 rows", HEADER.encode() + b"1,155,4,175,22,no\n" * 65536, 65537, 1, "Expected at most 65535 twin planes"),
]


@pytest.mark.parametrize("name, data, line, column, message", UNREADABLE, ids=[u[0] for u in UNREADABLE])
def test_unreadable_tables_raise_input_error(tmp_path, name, data, line, column, message):
    path = tmp_path / "t.csv"
    path.write_bytes(data)
    with pytest.raises(tavrin.InputError) as caught:
        tavrin.read_table(path)
    e = caught.value
    assert (e.path, e.line, e.column) == (str(path), line, column)
    assert e.message.startswith(message), e.message
    assert all(c >= " " for c in str(e)), str(e)


def test_a_device_and_a_million_planes_are_refused_at_once():
    import time

    started = time.monotonic()
    with pytest.raises(tavrin.InputError) as caught:
        tavrin.read_table("/dev/zero")
    assert (caught.value.path, caught.value.line, caught.value.column) == ("/dev/zero", 1, 1)
    n = 1_000_000
    with pytest.raises(tavrin.InputError, match="at most 65535 planes, found '1000000'"):
        tavrin.Sample.from_arrays(np.ones(n, int), np.zeros(n), np.zeros(n), np.zeros(n), np.zeros(n),
                                  np.ones(n, bool))
    assert time.monotonic() - started < 5  # a bound's worth of work, not the whole input


def test_a_latin1_title_reads_as_the_json_shows_it(tmp_path):
    path = tmp_path / "t.csv"
    path.write_bytes(b"# title: Roche \xe9\n" + TABLE.read_bytes())
    assert tavrin.read_table(path).title == "Roche \ufffd"


# Planes that give no inversion: every tensor would fit them.
NOTHING_TO_INVERT = [
    ("no plane", [], [], 0, 0),
    ("twinned planes alone", [1, 2], ["yes", "yes"], 2, 0),
    ("untwinned planes alone", [1], ["no"], 0, 1),
]


@pytest.mark.parametrize("name, grains, twinned, n_twinned, n_untwinned", NOTHING_TO_INVERT,
                         ids=[c[0] for c in NOTHING_TO_INVERT])
def test_no_result_without_twinned_and_untwinned_planes(tmp_path, name, grains, twinned, n_twinned, n_untwinned):
    n = len(grains)
    arrays = tavrin.Sample.from_arrays(grains, [155.0] * n, [4.0] * n, [175.0] * n, [22.0] * n, twinned)
    path = tmp_path / "t.csv"
    path.write_text(HEADER + "".join(f"{g},155,4,175,22,{t}\n" for g, t in zip(grains, twinned)))
    for sample in (arrays, tavrin.read_table(path)):
        with pytest.raises(tavrin.InputError) as caught:
            tavrin.invert(sample, **FAST)
        assert caught.value.message == ("Expected twinned and untwinned planes to invert, found "
                                        f"{n_twinned} twinned and {n_untwinned} untwinned")
