#!/usr/bin/env python3
"""The layers depend only downward: docs/architecture.md has the map, this is its guard.

    python3 tests/layering_check.py ROOT

ROOT is the source tree. Checked:
- every folder of src/ is a layer of the map, and its quoted includes ("folder/file.h")
  name only its own folder and the folders below it ("tavrin" is the public interface,
  include/tavrin);
- the public headers include one another and the standard library only;
- the bindings (python/, web/) include the public headers only, never a header of src/;
- the CMake link lists: a layer's library links only the libraries of the layers below
  it, the Python module and the page's engine only the public library, and the page's
  engine compiles no program's folder.
Every breach is one line on the standard output; the exit status is 1 when there is one.
"""
import pathlib
import re
import sys

# Each layer and the folders its files may include from (itself included).
ALLOWED = {
    "core": {"core"},
    "records": {"records"},
    "cli": {"cli", "records"},
    "classic": {"classic", "core", "records"},
    "platform": {"platform", "records"},
    "console": {"console", "core", "platform", "records"},
    "analyses": {"analyses", "core"},
    "outputs": {"outputs", "core", "records", "tavrin"},
    "tables": {"tables", "classic", "cli", "core", "records"},
    "maps": {"maps", "tables", "classic", "cli", "core", "records"},
    "synth": {"synth", "classic", "cli", "core", "records"},
    "api": {"api", "analyses", "classic", "cli", "core", "maps", "outputs", "records", "tables", "tavrin"},
    # The programs: each above the layers it runs.
    "app": {"app", "analyses", "api", "classic", "cli", "console", "core", "maps", "outputs", "platform", "records",
            "tables", "tavrin"},
    "convert_app": {"convert_app", "maps", "tables", "classic", "cli", "core", "records"},
    "synth_app": {"synth_app", "synth", "classic", "cli", "core", "records"},
}
PROGRAMS = {"app", "convert_app", "synth_app"}

# The CMake library of each layer.
LIBRARY = {"tavrin_" + layer: layer for layer in ALLOWED}
LIBRARY["tavrin_synth_lib"] = "synth"
del LIBRARY["tavrin_synth"]
# Bindings: what they may link.
BINDINGS = {"tavrin_python": {"api"}, "tavrin_engine": set(), "tavrin_web": {"engine"}}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
LINK = re.compile(r"target_link_libraries\(\s*(\w+)([^)]*)\)", re.S)


def includes(path):
    text = path.read_text(errors="replace")
    for m in INCLUDE.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        yield line, m.group(1)


def check_sources(root, breaches):
    src = root / "src"
    for folder in sorted(p for p in src.iterdir() if p.is_dir()):
        layer = folder.name
        if layer not in ALLOWED:
            breaches.append(f"{folder}: a folder that the layer map does not know")
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".h", ".cpp", ".inc"):
                continue
            for line, name in includes(path):
                if "/" not in name:
                    continue
                used = name.split("/")[0]
                if used not in ALLOWED[layer]:
                    breaches.append(f"{path}:{line}: layer '{layer}' includes from '{used}', which is not below it")


def check_public(root, breaches):
    for path in sorted((root / "include" / "tavrin").glob("*.h")):
        for line, name in includes(path):
            if not name.startswith("tavrin/"):
                breaches.append(f"{path}:{line}: a public header includes '{name}', which is not public")


def check_bindings(root, breaches):
    for folder in ("python", "web"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp") or "build" in path.parts:
                continue
            for line, name in includes(path):
                if "/" in name and not name.startswith("tavrin/"):
                    breaches.append(f"{path}:{line}: a binding includes '{name}', which is not a public header")


def cmake_files(root):
    for path in sorted(root.rglob("CMakeLists.txt")):
        if not any(part.startswith("build") for part in path.relative_to(root).parts):
            yield path


def check_links(root, breaches):
    for path in cmake_files(root):
        text = path.read_text()
        for m in LINK.finditer(text):
            target, linked = m.group(1), m.group(2).split()
            line = text.count("\n", 0, m.start()) + 1
            libraries = [w for w in linked if w.startswith("tavrin_")]
            if target in LIBRARY:
                layer = LIBRARY[target]
                for lib in libraries:
                    used = LIBRARY.get(lib)
                    if used is None or used not in ALLOWED[layer]:
                        breaches.append(f"{path}:{line}: '{target}' links '{lib}', which is not below it")
            elif target in BINDINGS:
                for lib in libraries:
                    used = LIBRARY.get(lib, lib.removeprefix("tavrin_"))
                    if used not in BINDINGS[target]:
                        breaches.append(f"{path}:{line}: '{target}' links '{lib}'; a binding links the public library only")
    # The page's engine: the folders it compiles.
    web = root / "web" / "CMakeLists.txt"
    if web.exists():
        text = web.read_text()
        m = re.search(r"set\(_layers([^)]*)\)", text)
        if not m:
            breaches.append(f"{web}: the list of the engine's folders (set(_layers ...)) is missing")
        else:
            line = text.count("\n", 0, m.start()) + 1
            for layer in m.group(1).split():
                if layer in PROGRAMS or layer not in ALLOWED:
                    breaches.append(f"{web}:{line}: the page's engine compiles '{layer}', which is not a library layer")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    breaches = []
    check_sources(root, breaches)
    check_public(root, breaches)
    check_bindings(root, breaches)
    check_links(root, breaches)
    for b in breaches:
        print(b)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
