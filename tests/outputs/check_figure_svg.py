#!/usr/bin/python3
"""Reads back every SVG figure page of the fixture records (a single tensor, cones, two
tensors, 501 planes, a title of markup) with an XML parser, and checks that each is a
well-formed SVG document of the page's size, with no number that is not finite (in an
attribute or in a text), and with
the three principal axes' groups "sigma-1" to "sigma-3" once each (and a second tensor's
when the record has one, as its JSON document says).

Usage: check_figure_svg.py OUTPUTS_EXAMPLE
"""
import json
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
NOT_FINITE = re.compile(r"\b(nan|inf|infinity)\b", re.IGNORECASE)


def problems_of(path):
    problems = []
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"not well-formed XML: {e}"]
    if root.tag != SVG + "svg" or root.get("viewBox") != "0 0 842 595":
        problems.append(f"root {root.tag} with viewBox {root.get('viewBox')}")
    for element in root.iter():
        for name, value in element.attrib.items():
            if name != "id" and NOT_FINITE.search(value):
                problems.append(f"{element.tag} {name}='{value[:40]}'")
        if element.text and NOT_FINITE.search(element.text):
            problems.append(f"{element.tag} text '{element.text[:40]}'")
    ids = [e.get("id") for e in root.iter() if e.get("id")]
    document = json.loads(path.with_suffix(".json").read_text(encoding="utf-8"))
    wanted = ["sigma-1", "sigma-2", "sigma-3"]
    if document.get("second_tensor"):
        wanted += ["second-sigma-1", "second-sigma-2", "second-sigma-3"]
    for id in wanted:
        if ids.count(id) != 1:
            problems.append(f"{ids.count(id)} groups with id '{id}'")
        else:
            group = next(e for e in root.iter() if e.get("id") == id)
            if group.tag != SVG + "g" or not re.fullmatch(r"translate\([-0-9.]+ [-0-9.]+\)", group.get("transform", "")):
                problems.append(f"'{id}' is {group.tag} with transform '{group.get('transform')}'")
    if sorted(set(ids) - set(wanted)) != sorted(i for i in ids if i.startswith("clip")):
        problems.append(f"ids other than the axes and clips: {sorted(set(ids) - set(wanted))}")
    return problems


def main():
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.argv[1], folder, "--figures"], check=True)
        pages = sorted(pathlib.Path(folder).glob("*.svg"))
        if len(pages) < 8:
            print(f"only {len(pages)} pages")
            return 1
        failed = 0
        for page in pages:
            for problem in problems_of(page):
                print(f"{page.name}: {problem}")
                failed += 1
        print(f"{len(pages)} SVG pages read back, {failed} problems")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
