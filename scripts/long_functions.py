#!/usr/bin/env python3
"""Lists the functions longer than a limit (60 lines by default), longest first.

A function is a definition whose signature starts at the left margin of its file (or
indented inside a class) and whose body closes with a brace at the same indentation;
lambdas and functions inside functions count with the one that holds them.

    python3 scripts/long_functions.py [--limit N] [FOLDER ...]
"""
import argparse
import pathlib
import re

SKIP = re.compile(r"^\s*(namespace|struct|class|enum|union|extern|template\s*<[^>]*>\s*(struct|class))\b")


def functions(path):
    lines = path.read_text(errors="replace").splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        m = re.match(r"^(\s*)\S", line)
        if m and line.rstrip().endswith("{") and not SKIP.match(line) and not line.lstrip().startswith(("//", "#", "}")):
            indent = m.group(1)
            # The signature: this line and the ones above it up to a blank, a ';', a '}' or a comment.
            start = i
            while start > 0 and lines[start - 1].strip() and not lines[start - 1].rstrip().endswith((";", "}", "{")) \
                    and not lines[start - 1].lstrip().startswith(("//", "#")):
                start -= 1
            signature = " ".join(l.strip() for l in lines[start:i + 1])
            indent = re.match(r"^(\s*)", lines[start]).group(1)
            if "(" in signature and not re.match(r"^(if|for|while|switch|do|else|return|case)\b", signature) \
                    and "=" not in signature.split("(")[0]:
                end = i + 1
                while end < len(lines) and not re.match("^" + re.escape(indent) + r"\}", lines[end]):
                    end += 1
                if end < len(lines):
                    name = signature.split("(")[0].split()[-1] if signature.split("(")[0].split() else "?"
                    yield name, start + 1, end - start + 1
                    i = end
        i += 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--limit", type=int, default=60)
    parser.add_argument("folders", nargs="*", default=["src", "python/bindings", "web/engine_entry.cpp"])
    args = parser.parse_args()
    found = []
    for folder in args.folders:
        p = pathlib.Path(folder)
        files = [p] if p.is_file() else sorted(list(p.rglob("*.cpp")) + list(p.rglob("*.h")) + list(p.rglob("*.inc")))
        for f in files:
            for name, line, length in functions(f):
                if length > args.limit:
                    found.append((length, f"{f}:{line}", name))
    for length, where, name in sorted(found, reverse=True):
        print(f"{length:5d}  {name}  {where}")
    print(f"{len(found)} functions over {args.limit} lines")


if __name__ == "__main__":
    main()
