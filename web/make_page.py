#!/usr/bin/env python3
"""Puts the browser page together as one file: the page's HTML with its style sheet and
script inlined, the engine's JavaScript (the WebAssembly module inside it) and the
worker's script as texts from which the page makes its worker, and the shipped examples.

    python3 web/make_page.py ENGINE_JS EXAMPLES_DIR OUT_HTML
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def script_literal(text):
    """A JavaScript string literal of text that cannot end the <script> element holding it."""
    return json.dumps(text).replace("</", "<\\/").replace("<!--", "<\\!--")


def classic_settings(parameters_path):
    """ntrial, ipct, seed and maxit of a PARAMETERS file's run record, for an example whose
    planes are a table (the page reads PARAMETERS itself only beside a DATA file)."""
    with open(parameters_path, encoding="utf-8") as f:
        words = f.readline().split()
    mode, ntrial, ipct, seed, maxit = (int(w) for w in words[:5])
    return {"ntrial": ntrial, "ipct": ipct, "seed": seed, "maxit": maxit}


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def examples(folder):
    """The shipped examples the page offers, each with its files and how to read them."""
    found = []

    def classic(name, label, note):
        d = os.path.join(folder, name)
        if os.path.isfile(os.path.join(d, "PARAMETERS")) and os.path.isfile(os.path.join(d, "DATA")):
            found.append({"id": name, "label": label, "note": note, "kind": "classic",
                          "files": [{"name": "PARAMETERS", "text": read(os.path.join(d, "PARAMETERS"))},
                                    {"name": "DATA", "text": read(os.path.join(d, "DATA"))}]})

    classic("vertical-sigma1", "Vertical sigma 1",
            "PARAMETERS and DATA: an extension regime, two rotation groups, 3% of the planes misclassified")
    classic("horizontal-compression", "Horizontal compression",
            "PARAMETERS and DATA: sigma 1 horizontal toward 120, a thrust regime, clean data")
    classic("two-events", "Two events",
            "PARAMETERS and DATA: a rock deformed twice; try tensors 'auto'")
    table = os.path.join(folder, "table-vertical-sigma1")
    if os.path.isfile(os.path.join(table, "twins.csv")):
        entry = {"id": "table-vertical-sigma1", "label": "Table", "kind": "table",
                 "note": "A CSV table of the vertical sigma 1 planes, with the settings of its PARAMETERS",
                 "files": [{"name": "twins.csv", "text": read(os.path.join(table, "twins.csv"))}]}
        if os.path.isfile(os.path.join(table, "PARAMETERS")):
            entry["settings"] = classic_settings(os.path.join(table, "PARAMETERS"))
        found.append(entry)
    ebsd = os.path.join(folder, "ebsd-inclined-section", "grains.csv")
    if os.path.isfile(ebsd):
        found.append({"id": "ebsd-inclined-section", "label": "EBSD grains", "kind": "ebsd",
                      "note": "Euler angles of 160 grains in an inclined section: crystal frame x-a, map X 30/0, Y 120/60",
                      "crystal_frame": "x-a", "map_x": [30, 0], "map_y": [120, 60],
                      "files": [{"name": "grains.csv", "text": read(ebsd)}]})
    return found


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_page.py ENGINE_JS EXAMPLES_DIR OUT_HTML")
    engine_js, examples_dir, out = sys.argv[1:]
    page = read(os.path.join(HERE, "page", "tavrin.html"))
    # The engine's text goes in last, so that nothing in it is taken for a mark.
    parts = [
        ("/* STYLE */", read(os.path.join(HERE, "page", "page.css"))),
        ("/* SCRIPT */", read(os.path.join(HERE, "page", "page.js"))),
        ("/* DATA */", "const ENGINE_SOURCE = " + script_literal(read(engine_js)) + ";\n"
                       + "const WORKER_SOURCE = " + script_literal(read(os.path.join(HERE, "page", "worker.js"))) + ";\n"
                       + "const EXAMPLES = " + script_literal(json.dumps(examples(examples_dir))) + ";\n"),
    ]
    for mark, text in parts:
        if page.count(mark) != 1:
            sys.exit("make_page.py: the page template has not exactly one '%s'" % mark)
        page = page.replace(mark, text)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    temporary = out + ".part"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(temporary, out)


if __name__ == "__main__":
    main()
