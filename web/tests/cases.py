"""The runs that the page's tests make both through the page's engine and through the
tavrin command, and how their results are compared."""
import json
import math
import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLES = os.path.join(ROOT, "examples")
REFERENCE = os.path.join(ROOT, "tests", "e2e", "reference")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def classic_case(name, folder, settings=None):
    return {"name": name, "kind": "classic", "settings": settings or {},
            "files": [os.path.join(folder, "PARAMETERS"), os.path.join(folder, "DATA")]}


# The shipped examples (as the page's example buttons load them, some with analyses) and
# every reference set of the reports.
CASES = [
    classic_case("vertical-sigma1", os.path.join(EXAMPLES, "vertical-sigma1"),
                 {"bootstrap": 20, "ipct_scan": [80, 100, 5], "ipct_auto": True}),
    classic_case("horizontal-compression", os.path.join(EXAMPLES, "horizontal-compression"),
                 {"restarts": 3, "crss_mpa": 10}),
    classic_case("two-events", os.path.join(EXAMPLES, "two-events"),
                 {"tensors": "auto", "bootstrap": 5, "gauges": "on"}),
    {"name": "table-vertical-sigma1", "kind": "table", "settings": {"seed": 25, "bootstrap": 10},
     "files": [os.path.join(EXAMPLES, "table-vertical-sigma1", "twins.csv")]},
    {"name": "table-vertical-sigma1-likelihood", "kind": "table",
     "settings": {"seed": 25, "bootstrap": 5, "method": "likelihood"},
     "files": [os.path.join(EXAMPLES, "table-vertical-sigma1", "twins.csv")]},
    {"name": "ebsd-inclined-section", "kind": "ebsd", "settings": {}, "crystal_frame": "x-a",
     "map_x": [30, 0], "map_y": [120, 60],
     "files": [os.path.join(EXAMPLES, "ebsd-inclined-section", "grains.csv")]},
] + [classic_case("reference-" + name, os.path.join(REFERENCE, name)) for name in sorted(os.listdir(REFERENCE))
     if os.path.isfile(os.path.join(REFERENCE, name, "DATA"))]


def request_of(case):
    """The engine's request for a case, as the page sends it."""
    request = {"kind": case["kind"], "settings": case["settings"],
               "files": [{"name": os.path.basename(p), "text": read(p)} for p in case["files"]]}
    for key in ("crystal_frame", "map_x", "map_y"):
        if key in case:
            request[key] = case[key]
    return request


def cli_options(settings):
    """The tavrin command's options for the settings of a request."""
    options = []
    for key, option in (("ntrial", "--ntrial"), ("ipct", "--ipct"), ("seed", "--seed"), ("maxit", "--maxit"),
                        ("bootstrap", "--bootstrap"), ("restarts", "--restarts"), ("crss_mpa", "--crss")):
        if key in settings:
            options += [option, str(settings[key])]
    if "ipct_scan" in settings:
        options += ["--ipct-scan", ":".join(str(v) for v in settings["ipct_scan"])]
    if settings.get("ipct_auto"):
        options += ["--ipct", "auto"]
    if "tensors" in settings:
        options += ["--tensors", settings["tensors"]]
    if "method" in settings:
        options += ["--method", settings["method"]]
    if "gauges" in settings:
        options += ["--gauges", settings["gauges"]]
    return options


def ebsd_options(case):
    """The tavrin command's options that place a case's EBSD grains."""
    return ["--crystal-frame", case["crystal_frame"], "--map-x", "%r/%r" % tuple(case["map_x"]),
            "--map-y", "%r/%r" % tuple(case["map_y"])]


def cli_json(case, tavrin, convert, jobs=1):
    """The JSON document of `tavrin --json` for the case, as a parsed value. EBSD grains
    are read in their folder by their bare name, as the page names them."""
    tavrin = os.path.abspath(tavrin)
    folder = None
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "result.json")
        command = [tavrin, "-q", "--jobs", str(jobs), "--json", out] + cli_options(case["settings"])
        if case["kind"] == "classic":
            command += case["files"] + [os.path.join(work, "OUTPUT")]
        elif case["kind"] == "table":
            command += ["--data-csv", case["files"][0]]
        else:
            folder = os.path.dirname(case["files"][0])
            command += ["--ebsd", os.path.basename(case["files"][0])] + ebsd_options(case)
        subprocess.run(command, check=True, capture_output=True, stdin=subprocess.DEVNULL, cwd=folder)
        with open(out, encoding="utf-8") as f:
            return json.load(f)


def comparable(document):
    """A result document without what names the program and where the files were."""
    document = dict(document)
    document.pop("program", None)
    document["inputs"] = [{k: v for k, v in i.items() if k != "path"} for i in document.get("inputs", [])]
    return document


def direction_text(d):
    """An axis as the summary writes it: azimuth and plunge rounded to whole degrees."""
    azimuth = int(math.floor(d["azimuth"] + 0.5)) % 360
    return "%03d/%02d" % (azimuth, int(math.floor(d["plunge"] + 0.5)))


# Reference sets whose PARAMETERS carry a search record per trial (search modes above
# 6): the command's classic run reads them, the library's settings know modes 1 to 6
# only, and the page says so.
REFUSED_MODES = {"reference-carried-search-record": 7, "reference-carried-search-record-2": 9}


def first_difference(a, b, where="$"):
    """Where two parsed JSON values first differ, or None when they are the same."""
    if type(a) is not type(b):
        return "%s: %r against %r" % (where, a, b)
    if isinstance(a, dict):
        for k in sorted(set(a) | set(b)):
            if k not in a or k not in b:
                return "%s.%s: only in one" % (where, k)
            d = first_difference(a[k], b[k], where + "." + k)
            if d:
                return d
        return None
    if isinstance(a, list):
        if len(a) != len(b):
            return "%s: %d items against %d" % (where, len(a), len(b))
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_difference(x, y, "%s[%d]" % (where, i))
            if d:
                return d
        return None
    return None if a == b else "%s: %r against %r" % (where, a, b)


def cli_warnings(case, tavrin):
    """The warnings of `tavrin --check` on the case's files, named as the page names them
    (by their bare names)."""
    folder = os.path.dirname(case["files"][0])
    names = [os.path.basename(p) for p in case["files"]]
    if case["kind"] == "classic":
        arguments = names
    elif case["kind"] == "table":
        arguments = ["--data-csv"] + names
    else:
        arguments = ["--ebsd"] + names + ebsd_options(case)
    done = subprocess.run([os.path.abspath(tavrin), "--check"] + arguments, cwd=folder, capture_output=True,
                          text=True, stdin=subprocess.DEVNULL)
    return [line for line in done.stderr.splitlines() if ": warning: " in line]
