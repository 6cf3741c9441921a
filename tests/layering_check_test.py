#!/usr/bin/env python3
"""The layering check sees each kind of breach: every case plants one in a scratch copy
of the tree and expects the check to fail naming it; the untouched copy passes.

    python3 tests/layering_check_test.py ROOT
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("layering_check.py")

# (what is planted, file, text appended to it, a part of the line the check must print)
CASES = [
    ("an upward include in the core", "src/core/geometry.cpp", '#include "api/record_builder.h"\n',
     "layer 'core' includes from 'api'"),
    ("a library including a program", "src/tables/table_reader.cpp", '#include "convert_app/convert_options.h"\n',
     "layer 'tables' includes from 'convert_app'"),
    ("a public header including the implementation", "include/tavrin/result.h", '#include "core/geometry.h"\n',
     "a public header includes 'core/geometry.h'"),
    ("the Python module including src/", "python/bindings/module.cpp", '#include "core/geometry.h"\n',
     "a binding includes 'core/geometry.h'"),
    ("the page's engine including src/", "web/engine_entry.cpp", '#include "outputs/json_output.h"\n',
     "a binding includes 'outputs/json_output.h'"),
    ("the core linking a layer above it", "CMakeLists.txt", "target_link_libraries(tavrin_core PUBLIC tavrin_outputs)\n",
     "'tavrin_core' links 'tavrin_outputs'"),
    ("the Python module linking a layer", "python/CMakeLists.txt",
     "target_link_libraries(tavrin_python PRIVATE tavrin_core)\n", "'tavrin_python' links 'tavrin_core'"),
]


def copy_tree(root, scratch):
    for name in ("src", "include", "python", "web"):
        shutil.copytree(root / name, scratch / name, ignore=shutil.ignore_patterns("build*", "node_modules", "*.pyc"))
    shutil.copy(root / "CMakeLists.txt", scratch / "CMakeLists.txt")


def run_check(tree):
    return subprocess.run([sys.executable, str(CHECK), str(tree)], capture_output=True, text=True)


def main():
    root = pathlib.Path(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        clean = pathlib.Path(tmp) / "clean"
        copy_tree(root, clean)
        r = run_check(clean)
        if r.returncode != 0:
            failures.append("the untouched tree fails:\n" + r.stdout)
        for k, (what, path, text, expected) in enumerate(CASES):
            tree = pathlib.Path(tmp) / f"case{k}"
            shutil.copytree(clean, tree)
            with open(tree / path, "a") as f:
                f.write(text)
            r = run_check(tree)
            if r.returncode == 0 or expected not in r.stdout:
                failures.append(f"{what}: status {r.returncode}, output:\n{r.stdout}")
        # An unknown folder of src/, and a program folder compiled into the page's engine.
        tree = pathlib.Path(tmp) / "unknown"
        shutil.copytree(clean, tree)
        (tree / "src" / "gadgets").mkdir()
        web = tree / "web" / "CMakeLists.txt"
        web.write_text(web.read_text().replace("set(_layers core", "set(_layers app core", 1))
        r = run_check(tree)
        for expected in ("a folder that the layer map does not know", "the page's engine compiles 'app'"):
            if r.returncode == 0 or expected not in r.stdout:
                failures.append(f"{expected}: status {r.returncode}, output:\n{r.stdout}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
