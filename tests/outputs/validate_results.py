#!/usr/bin/python3
"""Validates the JSON documents of the fixture records against docs/results.schema.json,
then checks that the schema refuses documents broken in the ways a writer could break them,
so that a schema too loose to catch anything fails here too.

Usage: validate_results.py OUTPUTS_EXAMPLE SCHEMA
"""
import copy
import json
import pathlib
import subprocess
import sys
import tempfile

import jsonschema


def main():
    example, schema_path = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    failed = 0
    passed = 0
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([example, folder], check=True)
        documents = {p.stem: json.loads(p.read_text(encoding="utf-8"))
                     for p in sorted(pathlib.Path(folder).glob("*.json"))}
    if sorted(documents) != ["bootstrap", "crss", "everything", "gauges", "likelihood", "many-planes",
                             "markup-title", "no-threshold", "plain"]:
        print(f"unexpected documents: {sorted(documents)}")
        return 1

    for name, document in documents.items():
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
        for e in errors:
            print(f"{name}: {'/'.join(map(str, e.absolute_path))}: {e.message}")
        failed += bool(errors)
        passed += not errors

    def drop(path):
        def change(d):
            *parents, last = path
            for p in parents:
                d = d[p]
            del d[last]
        return change

    def put(path, value):
        def change(d):
            *parents, last = path
            for p in parents:
                d = d[p]
            d[last] = value
        return change

    broken = [
        ("no optimized solution", drop(["optimized"])),
        ("a field the schema does not know", put(["optimized", "sigma4"], {"azimuth": 0, "plunge": 0})),
        ("a plane without its rank", drop(["planes", 0, "rank"])),
        ("twinned as a number", put(["planes", 3, "twinned"], 1)),
        ("azimuth of 360", put(["optimized", "sigma1", "azimuth"], 360)),
        ("plunge above 90", put(["planes", 1, "pole", "plunge"], 90.5)),
        ("R above 1", put(["search", "R"], 1.25)),
        ("three parameters", put(["optimized", "parameters"], [1, 2, 3])),
        ("digest in capitals", put(["inputs", 0, "sha256"], "A" * 64)),
        ("negative differential stress", put(["differential_stress", "mpa"], -80)),
        ("cone wider than 90 degrees", put(["uncertainty", "sigma2", "half_angle_95"], 95)),
        ("ipct of 0 in the scan", put(["ipct_scan", "rows", 0, "ipct"], 0)),
        ("second tensor without misfit", drop(["second_tensor", "misfit"])),
        ("an unknown method", put(["method"], "bayes")),
        ("a misclassified share above one half", put(["optimized", "misclassified_fraction"], 0.6)),
        ("a negative threshold spread", put(["optimized", "threshold_spread"], -0.01)),
    ]
    broken_gauges = [
        ("an unknown gauge", put(["gauges", "side_by_side", 1, "method"], "paleopiezometer")),
        ("a gauge's compression axis without its plunge",
         drop(["gauges", "dynamic_analysis", "compression", "plunge"])),
    ]
    for name, change, base in [(n, c, "everything") for n, c in broken] + [(n, c, "gauges") for n, c in broken_gauges]:
        document = copy.deepcopy(documents[base])
        change(document)
        if validator.is_valid(document):
            print(f"the schema accepts a document with {name}")
            failed += 1
        else:
            passed += 1

    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
