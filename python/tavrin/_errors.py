"""The error that tavrin raises for input it cannot use."""
from __future__ import annotations

from typing import Optional


class InputError(ValueError):
    """Input that cannot be analysed: a file, a table's field, or planes in memory.

    Attributes:
        message: what was wrong, the same sentence as the command line prints.
        path: the file read, or None for planes and arrays in memory.
        line, column: where in the file, counted from 1; 0 when they do not apply.
            For ``Sample.from_arrays`` the line is the row (from 1) and the column
            the argument's position among the columns (from 1).

    ``str(error)`` is ``PATH:LINE:COLUMN: MESSAGE``, with the parts that do not apply
    left out, as the command line writes it.
    """

    def __init__(self, message: str, path: Optional[str] = None, line: int = 0, column: int = 0) -> None:
        self.message = message
        self.path = path
        self.line = line
        self.column = column
        super().__init__(self._text())

    def _text(self) -> str:
        place = [str(x) for x in (self.path, self.line or None, self.column or None) if x]
        return ":".join(place + [" " + self.message]) if place else self.message

    def __reduce__(self):  # so that it crosses process boundaries (Dask workers)
        return (type(self), (self.message, self.path, self.line, self.column))
