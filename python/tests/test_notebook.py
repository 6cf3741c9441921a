"""The tutorial notebook runs from start to end in a fresh kernel, as a user runs it from
its folder, on the package under test; any cell's error fails the test."""
import os
import pathlib

import nbclient
import nbformat

import tavrin
from conftest import EXAMPLES

NOTEBOOK = EXAMPLES / "python" / "tutorial.ipynb"


def test_tutorial_is_stored_without_outputs():
    notebook = nbformat.read(NOTEBOOK, as_version=4)
    nbformat.validate(notebook)
    code = [c for c in notebook.cells if c.cell_type == "code"]
    assert code
    assert [(c.outputs, c.execution_count) for c in code] == [([], None)] * len(code)


def test_tutorial_runs_without_an_error():
    notebook = nbformat.read(NOTEBOOK, as_version=4)
    notebook.cells.append(nbformat.v4.new_code_cell("import tavrin\nprint(tavrin.__file__)"))
    package = str(pathlib.Path(tavrin.__file__).resolve().parents[1])
    env = dict(os.environ, PYDEVD_DISABLE_FILE_VALIDATION="1",
               PYTHONPATH=os.pathsep.join(p for p in (package, os.environ.get("PYTHONPATH")) if p))
    client = nbclient.NotebookClient(notebook, timeout=600, kernel_name="python3",
                                     resources={"metadata": {"path": str(NOTEBOOK.parent)}})
    client.execute(env=env)  # raises CellExecutionError at the first cell that fails

    assert notebook.cells[-1].outputs[0].text.strip() == tavrin.__file__
    shown = [o.data["text/html"] for c in notebook.cells if c.cell_type == "code" for o in c.outputs
             if "data" in o and "text/html" in o.data]
    assert sum("tavrin-sample" in h for h in shown) == 1
    assert sum("tavrin-result" in h and "data:image/svg+xml;base64," in h for h in shown) == 2
