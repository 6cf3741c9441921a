"""How a notebook shows a sample and a result: small HTML tables, and the figure page.

A result's table is the command line's summary, line for line, laid out in rows: the
library writes every number and word, this module only places them. The figure is the
library's SVG page, embedded as an image so that the ids inside one page (its clip
paths) never meet another page's in the same notebook. All text is escaped for HTML.
"""
from __future__ import annotations

import base64
import html
from typing import List, Optional, Tuple, Union

import numpy as np

# The summary's layout: two spaces, the label padded to this width (or followed by one
# space when longer), then the text.
_INDENT = 2
_LABEL_WIDTH = 21
# What separates a value from its cones or intervals on a summary line.
_INTERVAL_SEPARATOR = "   "

_STYLE = ("<style>"
          ".tavrin-display table{border-collapse:collapse;margin:0 0 0.8em 0;font-size:0.9em}"
          ".tavrin-display tr.heading th{font-weight:bold;color:inherit;padding-top:0.6em}"
          ".tavrin-display th{text-align:left;vertical-align:top;padding:0.15em 0.8em 0.15em 0.4em;"
          "white-space:nowrap;font-weight:normal;color:#555}"
          ".tavrin-display td{text-align:left;vertical-align:top;padding:0.15em 0.8em 0.15em 0}"
          ".tavrin-display td.value{white-space:nowrap}"
          ".tavrin-display tr.to-report td{font-weight:bold}"
          ".tavrin-display pre{margin:0.3em 0 0 0;font-size:0.95em;background:none}"
          ".tavrin-display img{max-width:100%;height:auto;border:1px solid #ddd}"
          "</style>")

# One summary row: its label, its value, what follows the value (cones, intervals; may
# be empty) and the lines below it that have no label (the rows of a scan).
Row = Tuple[str, str, str, List[str]]
# One block of the summary: its heading (None before the first) and its rows.
Block = Tuple[Optional[str], List[Row]]


def summary_blocks(summary: str) -> List[Block]:
    """The summary text cut into its blocks and rows, every character kept in place."""
    blocks: List[Block] = []
    for line in summary.splitlines():
        if not line.startswith(" " * _INDENT):
            blocks.append((line, []))
            continue
        if not blocks:
            blocks.append((None, []))
        label, text = _label_and_text(line[_INDENT:])
        rows = blocks[-1][1]
        if not label and rows:
            rows[-1][3].append(text)
            continue
        value, _, rest = text.partition(_INTERVAL_SEPARATOR)
        rows.append((label, value, rest.strip(), []))
    return blocks


def _label_and_text(body: str) -> Tuple[str, str]:
    if len(body) <= _LABEL_WIDTH or body[_LABEL_WIDTH - 1] == " ":
        return body[:_LABEL_WIDTH].strip(), body[_LABEL_WIDTH:]
    cut = body.find(" ", _LABEL_WIDTH)
    return (body, "") if cut < 0 else (body[:cut], body[cut + 1:])


def result_html(summary: str, figure_svg: Union[str, Exception]) -> str:
    """The summary as a table, a heading row per block, and the figure page below it (or,
    when the page could not be drawn, the reason)."""
    e = html.escape
    parts = [_STYLE, '<div class="tavrin-display tavrin-result">']
    parts.append("<table>")
    for heading, rows in summary_blocks(summary):
        if heading is not None:
            parts.append(f'<tr class="heading"><th colspan="3">{e(heading)}</th></tr>')
        for label, value, rest, below in rows:
            css = ' class="to-report"' if label == "to report" else ""
            scan = "<pre>" + e("\n".join(below)) + "</pre>" if below else ""
            if rest:
                cells = f'<td class="value">{e(value)}</td><td>{e(rest)}{scan}</td>'
            else:
                cells = f'<td colspan="2">{e(value)}{scan}</td>'
            parts.append(f"<tr{css}><th>{e(label)}</th>{cells}</tr>")
    parts.append("</table>")
    if isinstance(figure_svg, Exception):
        parts.append(f'<p class="no-figure">No figure page: {e(str(figure_svg))}</p>')
    else:
        data = base64.b64encode(figure_svg.encode("utf-8")).decode("ascii")
        parts.append(f'<img alt="The figure page" src="data:image/svg+xml;base64,{data}"/>')
    parts.append("</div>")
    return "".join(parts)


def sample_html(title: str, grain: np.ndarray, group: np.ndarray, twinned: np.ndarray,
                inputs: List[Tuple[str, str]], warnings: List[str]) -> str:
    """A sample's title, its counts of planes, twinned planes, grains and rotation groups,
    the files read and the reading's warnings."""
    e = html.escape
    planes = len(twinned)
    twinned_count = int(np.count_nonzero(twinned))
    rows = [("planes", str(planes)),
            ("twinned", f"{twinned_count} of {planes}; {planes - twinned_count} untwinned"),
            ("grains", str(len(np.unique(grain)))),
            ("rotation groups", str(len(np.unique(group))))]
    rows += [(role, path) for role, path in inputs]
    if warnings:
        rows.append(("warnings", f"{len(warnings)}"))
    heading = e(title) if title else "A sample without a title"
    parts = [_STYLE, '<div class="tavrin-display tavrin-sample"><table>',
             f'<tr class="heading"><th colspan="2">{heading}</th></tr>']
    parts += [f"<tr><th>{e(label)}</th><td>{e(text)}</td></tr>" for label, text in rows]
    parts.append("</table>")
    if warnings:
        parts.append("<pre>" + e("\n".join(warnings)) + "</pre>")
    parts.append("</div>")
    return "".join(parts)
