#!/usr/bin/python3
"""Runs tavrin on every shipped example (DATA, or a table of planes) with --json and checks each document against
docs/results.schema.json, and that the figure was written beside it.

Usage: validate_examples.py TAVRIN SCHEMA EXAMPLES_DIR
"""
import json
import pathlib
import subprocess
import sys
import tempfile

import jsonschema


def check(run, document_path, validator, name):
    """The number of problems of one run: its exit status, then its document's schema errors."""
    if run.returncode != 0:
        print(f"{name}: exit {run.returncode}: {run.stderr.strip()}")
        return 1
    document = json.loads(document_path.read_text(encoding="utf-8"))
    errors = list(validator.iter_errors(document))
    for e in errors:
        print(f"{name}: {'/'.join(map(str, e.absolute_path))}: {e.message}")
    return len(errors)


def main():
    tavrin, schema_path, examples = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    schema = json.loads(pathlib.Path(schema_path).read_text(encoding="utf-8"))
    validator = jsonschema.validators.validator_for(schema)(schema)
    folders = sorted(p.parent for p in examples.glob("*/DATA") if (p.parent / "PARAMETERS").exists())
    tables = sorted(p for p in examples.glob("*/twins.csv") if (p.parent / "PARAMETERS").exists())
    if not folders or not tables:
        print("no example with PARAMETERS and DATA")
        return 1
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for folder in folders:
            out = pathlib.Path(scratch) / folder.name
            out.mkdir()
            run = subprocess.run([tavrin, "-q", "--json", str(out / "result.json"), "--plot", str(out / "page.svg"),
                                  str(folder / "PARAMETERS"), str(folder / "DATA"), str(out / "OUTPUT")],
                                 capture_output=True, text=True)
            problems = check(run, out / "result.json", validator, folder.name)
            failed += problems
            if problems:
                continue
            if not (out / "page.svg").stat().st_size:
                print(f"{folder.name}: empty figure")
                failed += 1
            print(f"{folder.name}: checked")
            # The same example with the likelihood method, whose blocks the schema knows too.
            run = subprocess.run([tavrin, "-q", "--method", "likelihood", "--json", str(out / "likelihood.json"),
                                  str(folder / "PARAMETERS"), str(folder / "DATA"), str(out / "OUTPUT-likelihood")],
                                 capture_output=True, text=True)
            failed += check(run, out / "likelihood.json", validator, folder.name + " (likelihood)")
        for table in tables:
            out = pathlib.Path(scratch) / ("table-" + table.parent.name)
            out.mkdir()
            run = subprocess.run([tavrin, "-q", "--json", str(out / "result.json"), "--data-csv", str(table),
                                  str(table.parent / "PARAMETERS")], capture_output=True, text=True)
            failed += check(run, out / "result.json", validator, str(table))
            print(f"{table}: checked")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
