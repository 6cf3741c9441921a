#!/usr/bin/env python3
"""The page's engine run under Node on the shipped examples and the reference sets gives
the JSON document of the tavrin command to the bit (all but the program and the paths;
EBSD grains with their map axes too, read by `tavrin --ebsd`), with the warnings of `tavrin --check` on the same files, and a spoiled table gives the
command's FILE:LINE:COLUMN error; input past a bound, not text, or without both twin
states is refused in the command's words.

    python3 engine_test.py ENGINE_JS TAVRIN TAVRIN_CONVERT
"""
import base64
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases  # noqa: E402

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_engine.js")

SPOILED_TABLE = ("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n"
                 "1,155,4,175,22,yes\n"
                 "1,155,4,342,2x2,no\n")


HEADER = "grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n"

# Input no run takes, as bytes: the engine's error must be the command's, word for word
# (where the command names the file's place, the engine's words end its line). The page
# sends a file that is not UTF-8 as its bytes in base64.
BAD_INPUTS = [
    ("a 10 MB row", HEADER.encode() + b"1," * (5 << 20) + b"\n"),
    ("UTF-16", ("\ufeff" + HEADER + "1,155,4,175,22,yes\n").encode("utf-16-le")),
    ("binary", bytes(range(256)) * 4),
    ("an escape byte in a field", (HEADER + "1,15\x1b[31m5,4,175,22,yes\n").encode()),
    ("a 60,000-byte header field", (HEADER.rstrip("\n") + "," + "a" * 60000 + "\n1,155,4,175,22,yes,\n").encode()),
    ("a header without rows", HEADER.encode()),
    ("twinned planes alone", (HEADER + "1,155,4,175,22,yes\n2,10,20,30,40,yes\n").encode()),
    ("65,536 rows", HEADER.encode() + b"1,155,4,175,22,no\n" * 65536),
]


def file_entry(name, data):
    """A file as the page sends it."""
    try:
        return {"name": name, "text": data.decode("utf-8")}
    except UnicodeDecodeError:
        return {"name": name, "bytes": base64.b64encode(data).decode("ascii")}


def cli_refusal(tavrin, name, data):
    """The status and last error line of `tavrin --check` and of a run on a table."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
        results = []
        for options in (["--check"], ["-q", "--ntrial", "100"]):
            done = subprocess.run([tavrin] + options + ["--data-csv", name], cwd=work, capture_output=True,
                                  stdin=subprocess.DEVNULL)
            lines = done.stderr.decode("utf-8").strip().splitlines()
            results.append((done.returncode, lines[-1] if lines else ""))
        return results


def engine_answers(engine, requests):
    lines = "".join(json.dumps(r) + "\n" for r in requests)
    done = subprocess.run(["node", RUNNER, engine], input=lines, capture_output=True, text=True, check=True)
    return [json.loads(line) for line in done.stdout.splitlines()]


def cli_error(tavrin, name, text):
    """The last line the command writes on its error stream for a table of that name."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, name), "w", encoding="utf-8") as f:
            f.write(text)
        done = subprocess.run([tavrin, "-q", "--data-csv", name], cwd=work, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL)
        return done.returncode, done.stderr.strip().splitlines()[-1]


def main():
    engine, tavrin, convert = (os.path.abspath(a) for a in sys.argv[1:4])
    if not os.path.isfile(engine):
        sys.exit("No engine at '%s': build it with make web" % engine)
    requests = [cases.request_of(c) for c in cases.CASES]
    spoiled = {"kind": "table", "settings": {}, "files": [{"name": "spoiled.csv", "text": SPOILED_TABLE}]}
    unknown = {"kind": "table", "settings": {"tensors": "3"}, "files": requests[3]["files"]}
    # Numbers past their field's bits are refused, not wrapped round into range.
    too_large = [{"kind": "table", "settings": settings, "files": requests[3]["files"]}
                 for settings in ({"seed": 2**64 - 1}, {"ipct_scan": [70, 2**32 + 90, 5]}, {"ntrial": 2**32 + 5})]
    bad = [{"kind": "table", "settings": {"ntrial": 100}, "files": [file_entry("bad.csv", data)]}
           for _, data in BAD_INPUTS]
    bad_read = [dict(r, read_only=True) for r in bad]
    answers = engine_answers(engine, requests + [spoiled, unknown, {"settings_table": True}] + too_large + bad +
                             bad_read)
    failures = 0
    for case, answer in zip(cases.CASES, answers):
        if case["name"] in cases.REFUSED_MODES:
            wanted = "Setting 'mode' needs a search mode from 1 to 6, found '%d'" % cases.REFUSED_MODES[case["name"]]
            if answer.get("ok") or answer.get("error") != wanted:
                print("FAIL %s: the engine says %r, not %r" % (case["name"], answer.get("error"), wanted))
                failures += 1
            else:
                print("ok   %s: refused, as the library refuses search mode %d" %
                      (case["name"], cases.REFUSED_MODES[case["name"]]))
            continue
        if not answer.get("ok"):
            print("FAIL %s: the engine says %s" % (case["name"], answer.get("error")))
            failures += 1
            continue
        ours = cases.comparable(json.loads(answer["json"]))
        theirs = cases.comparable(cases.cli_json(case, tavrin, convert))
        warnings = cases.cli_warnings(case, tavrin)
        if warnings is not None and answer["warnings"] != warnings:
            print("FAIL %s: the page warns %r, the command's check %r" % (case["name"], answer["warnings"], warnings))
            failures += 1
        difference = cases.first_difference(ours, theirs)
        if difference:
            print("FAIL %s: the page's JSON differs from the command's at %s" % (case["name"], difference))
            failures += 1
        else:
            print("ok   %s: the same JSON document (%d planes)" % (case["name"], len(ours["planes"])))

    status, expected = cli_error(tavrin, "spoiled.csv", SPOILED_TABLE)
    got = answers[len(cases.CASES)]
    if status != 1 or got.get("ok") or got.get("error") != expected:
        print("FAIL spoiled table: the engine says %r, the command %r (status %d)" % (got.get("error"), expected, status))
        failures += 1
    else:
        print("ok   spoiled table: %s" % expected)
    got = answers[len(cases.CASES) + 1]
    if got.get("ok") or "'3'" not in got.get("error", ""):
        print("FAIL a setting the engine does not know: %r" % got)
        failures += 1
    else:
        print("ok   a setting the engine does not know: %s" % got["error"])
    # The table the page builds its form from: the command line's, each option in its help.
    table = answers[len(cases.CASES) + 2].get("settings", [])
    help_text = subprocess.run([tavrin, "-h"], capture_output=True, text=True).stdout
    missing = [d["name"] for d in table if d["option"] and "  %s %s " % (d["option"], d["placeholder"]) not in help_text]
    if not table or missing or not {"ntrial", "ipct", "crss_mpa", "ipct_auto"} <= {d["name"] for d in table}:
        print("FAIL the table of settings: %d settings, not in the command's help: %r" % (len(table), missing))
        failures += 1
    else:
        print("ok   the table of settings: %d settings, each option in the command's help" % len(table))
    for request, got in zip(too_large, answers[len(cases.CASES) + 3:]):
        name = next(iter(request["settings"]))
        if got.get("ok") or ("Setting '%s' needs" % name) not in got.get("error", ""):
            print("FAIL %s past its bits: %r" % (name, got.get("error", "accepted")))
            failures += 1
        else:
            print("ok   %s past its bits: %s" % (name, got["error"]))
    # Every bad input refused, on reading as on running, in the command's words: the
    # check and the run of the command alike refuse it with status 1.
    first = len(cases.CASES) + 3 + len(too_large)
    for k, (name, data) in enumerate(BAD_INPUTS):
        (check_status, check_line), (run_status, run_line) = cli_refusal(tavrin, "bad.csv", data)
        run, read = answers[first + k], answers[first + len(bad) + k]
        errors = [run.get("error", "accepted"), read.get("error", "accepted")]
        same = (check_status == run_status == 1 and check_line == run_line and
                not run.get("ok") and not read.get("ok") and all(check_line.endswith(e) for e in errors))
        if not same:
            print("FAIL %s: the engine says %r on reading and %r on running; the command's check %r (status %d), "
                  "its run %r (status %d)" % (name, errors[1], errors[0], check_line, check_status, run_line,
                                              run_status))
            failures += 1
        else:
            print("ok   %s: refused as the command refuses it: %s" % (name, check_line[:160]))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
