"""How a notebook shows samples and results: the summary's every word and number in a
table, the figure page as the library draws it, and text escaped for HTML."""
import base64
import xml.etree.ElementTree as ET

import pytest

import tavrin
from tavrin._display import result_html, sample_html, summary_blocks
from conftest import EXAMPLES

TABLE = EXAMPLES / "table-vertical-sigma1" / "twins.csv"
TWO_EVENTS = EXAMPLES / "two-events"


def tree(html_text):
    """The HTML as an element tree: it fails on an unescaped '<' or '&' or an unclosed tag."""
    return ET.fromstring("<root>" + html_text + "</root>")


def words(element, skip=("style",)):
    """The text a reader sees, in order, as words."""
    out = []
    if element.tag not in skip:
        out += (element.text or "").split()
        for child in element:
            out += words(child, skip)
    out += (element.tail or "").split()
    return out


def rows(root):
    """The table's rows by their label: the texts of their cells."""
    found = {}
    for tr in root.iter("tr"):
        th = tr.find("th")
        if tr.get("class") != "heading":
            found.setdefault(th.text or "", ["".join(td.itertext()) for td in tr.findall("td")])
    return found


@pytest.fixture(scope="module")
def sample():
    return tavrin.read_table(TABLE)


RUNS = {
    "classic": dict(ntrial=500),
    "classic, bootstrap, scan": dict(ntrial=500, bootstrap=8, ipct_scan=(80, 100, 10), crss_mpa=10),
    "likelihood, bootstrap": dict(ntrial=500, method="likelihood", bootstrap=8),
    "two tensors": dict(ntrial=500, tensors=2),
}


@pytest.mark.parametrize("name", RUNS)
def test_result_shows_the_summary_and_the_figure(name, sample):
    source = tavrin.read_data(TWO_EVENTS / "PARAMETERS", TWO_EVENTS / "DATA") if name == "two tensors" else sample
    result = tavrin.invert(source, **RUNS[name])
    root = tree(result._repr_html_())
    doc = result.to_dict()
    best = doc["optimized"]

    # Every word and number of the command line's summary, in its order, and nothing else.
    assert words(root.find("div/table")) == result.summary().split()
    by_label = rows(root)
    assert by_label["R"][0] == f"{best['R']:.3f}"
    assert by_label["misfit"][0] == f"{best['misfit']:.4f}"
    for k in (1, 2, 3):
        axis = best[f"sigma{k}"]
        assert by_label[f"sigma {k}"][0] == f"{round(axis['azimuth']) % 360:03d}/{round(axis['plunge']):02d}"
    report = [tr for tr in root.iter("tr") if tr.get("class") == "to-report"]
    assert len(report) == 1 and report[0].find("th").text == "to report"

    if "bootstrap" in name:
        u = doc["uncertainty"]
        assert by_label["sigma 1"][1] == (f"cone 68% {round(u['sigma1']['half_angle_68'])} deg, "
                                          f"95% {round(u['sigma1']['half_angle_95'])} deg")
        assert by_label["R"][1].startswith(f"68% {u['R']['interval_68']['low']:.3f} to ")
    else:
        assert len(by_label["sigma 1"]) == 1 and len(by_label["R"]) == 1  # no cones, no intervals
    if name.startswith("likelihood"):
        share = round(100 * best["misclassified_fraction"])
        assert by_label["method"][0].startswith(f"likelihood: about {share}% of the planes disagree")
    if "scan" in name:
        scan = "".join(root.find("div/table").find(".//pre").itertext()).splitlines()
        assert len(scan) == 1 + len(doc["ipct_scan"]["rows"])
    headings = [tr.find("th").text for tr in root.iter("tr") if tr.get("class") == "heading"]
    assert len(headings) == (2 if name == "two tensors" else 1)

    image = root.find("div/img")
    prefix = "data:image/svg+xml;base64,"
    assert image.get("src").startswith(prefix)
    svg = base64.b64decode(image.get("src")[len(prefix):]).decode("utf-8")
    assert svg == result.figure_svg()
    assert "<svg" in svg and 'id="sigma-1"' in svg


SUMMARIES = [
    # summary text, expected blocks
    ("Heading <one> & more\n  sigma 1              047/89   cone 68% 1 deg, 95% 2 deg\n",
     [("Heading <one> & more", [("sigma 1", "047/89", "cone 68% 1 deg, 95% 2 deg", [])])]),
    ("  misfit               0.5\n",  # a row before any heading
     [(None, [("misfit", "0.5", "", [])])]),
    ("H\n  ipct scan            one search\n                       ipct  tau_c\n                         70  0.17\n",
     [("H", [("ipct scan", "one search", "", ["ipct  tau_c", "  70  0.17"])])]),
    ("H\n  a label of 21 chars!! its text\n  a label longer than 21 its text\n",
     [("H", [("a label of 21 chars!!", "its text", "", []), ("a label longer than 21", "its text", "", [])])]),
]


@pytest.mark.parametrize("summary, blocks", SUMMARIES)
def test_summary_lines_are_cut_at_the_label_column(summary, blocks):
    assert summary_blocks(summary) == blocks


def test_summary_text_is_escaped():
    summary = "Found <script>alert(1)</script> & co\n  warning              a < b & c > d   \"q\" 'r'\n"
    html_text = result_html(summary, "<svg/>")
    assert "<script>" not in html_text
    root = tree(html_text)
    assert words(root.find("div/table")) == summary.split()


def test_a_page_that_cannot_be_drawn_leaves_the_table_and_says_why():
    summary = "Found\n  R                    0.300\n"
    root = tree(result_html(summary, tavrin.InputError("Cannot draw a misfit of 'nan' & <more>")))
    assert rows(root)["R"] == ["0.300"]
    assert root.find("div/img") is None
    assert "".join(root.find("div/p").itertext()) == "No figure page: Cannot draw a misfit of 'nan' & <more>"


TITLES = [
    ("<b>Quarry & \"north\" 'wall'</b>", "<b>Quarry & \"north\" 'wall'</b>"),
    ("", "A sample without a title"),
]


@pytest.mark.parametrize("title, shown", TITLES)
def test_sample_shows_its_counts_and_escaped_title(title, shown):
    s = tavrin.Sample.from_arrays([1, 1, 2, 7], [0, 0, 0, 0], [90, 90, 90, 90], [10, 20, 30, 40], [40, 40, 40, 40],
                                  [1, 0, 1, 1], group=[0, 0, 1, 1], title=title)
    html_text = s._repr_html_()
    assert "<b>" not in html_text
    root = tree(html_text)
    assert root.find(".//tr[@class='heading']/th").text == shown
    by_label = rows(root)
    assert by_label["planes"] == ["4"]
    assert by_label["twinned"] == ["3 of 4; 1 untwinned"]
    assert by_label["grains"] == ["3"]
    assert by_label["rotation groups"] == ["2"]


def test_sample_from_files_names_them_and_its_warnings(sample):
    frame = sample.to_dataframe()
    by_label = rows(tree(sample._repr_html_()))
    assert by_label["planes"] == [str(len(frame))]
    assert by_label["twinned"] == [f"{frame.twinned.sum()} of {len(frame)}; {(~frame.twinned).sum()} untwinned"]
    assert by_label["grains"] == [str(frame.grain.nunique())]
    assert by_label["data"] == [str(TABLE)]
    shown = sample_html("t", frame.grain.to_numpy(), frame.group.to_numpy(), frame.twinned.to_numpy(), [],
                        ["x.csv:3:1: warning: <odd>"])
    root = tree(shown)
    assert rows(root)["warnings"] == ["1"]
    assert root.find(".//pre").text == "x.csv:3:1: warning: <odd>"
