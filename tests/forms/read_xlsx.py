#!/usr/bin/python3
"""Prints an xlsx workbook as JSON, read by openpyxl (not by the module's writer).

{"sheets": [{"name": ..., "rows": [[cell, ...], ...], "widths": {"A": 12.7}}]}
cell: null, or {"t": "n"|"s"|"d"|"b", "v": value, "f": number format}; dates
also carry "serial" (the spreadsheet's day count). Trailing empty cells and
rows are left out.
"""
import datetime
import json
import sys

import openpyxl
from openpyxl.utils.datetime import to_excel


def cell_json(cell):
    v = cell.value
    if v is None:
        return None
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return {"t": "d", "v": v.isoformat(), "serial": to_excel(v), "f": cell.number_format}
    if isinstance(v, bool):
        return {"t": "b", "v": v}
    if isinstance(v, (int, float)):
        return {"t": "n", "v": v, "f": cell.number_format}
    return {"t": "s", "v": v}


def trimmed(values):
    while values and values[-1] is None:
        values.pop()
    return values


def main(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        rows = [trimmed([cell_json(c) for c in row]) for row in ws.iter_rows()]
        while rows and not rows[-1]:
            rows.pop()
        widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
        sheets.append({"name": ws.title, "rows": rows, "widths": widths})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
