#!/usr/bin/env python3
"""Checks the outputs of one run against its lists, with standard tools.

The JSON document must parse and validate against the schema; the web page
must parse as HTML5 without a single parse error and hold only the page's
own elements. Both must hold exactly the files of ALLFILES.LST, each file's
line rebuilt from them equal to the list's line (name, size, date, new mark,
downloads, notes) and followed by the same description lines; the new ones
exactly those of NEWFILES.LST. Lists in UTF-8 must decode to the characters
of the CP437 lists of the same run.

Exit 0 when all holds, 1 with one line for each fault, 77 when a module it
needs (html5lib, jsonschema) is missing.
"""

import argparse
import json
import re
import sys

try:
    import html5lib
    import jsonschema
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

# CP437 as the PC screen shows it: the codec's characters, with the glyphs
# for the control bytes 1-31 and 127 (CR and LF stay themselves in a list).
GLYPHS = ("\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A"
          "\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192"
          "\u2190\u221F\u2194\u25B2\u25BC")


def cp437_text(data):
    text = []
    for byte in data:
        if 1 <= byte <= 31 and byte not in (10, 13):
            text.append(GLYPHS[byte - 1])
        elif byte == 127:
            text.append("\u2302")
        else:
            text.append(bytes([byte]).decode("cp437"))
    return "".join(text)


def list_lines(path, charset):
    data = open(path, "rb").read()
    if not data.endswith(b"\r\n") and data:
        raise ValueError(f"{path}: the last line has no CR LF")
    text = data.decode("utf-8") if charset == "utf8" else cp437_text(data)
    return text.split("\r\n")[:-1] if text else []


def kilobytes(size):
    if size % 1024 == 0:
        return size // 1024
    total = size + 1024
    return total // 1024 if total >= 0 else -((-total) // 1024)


def file_line(f, date_text):
    """The list's line of a file, from what an output says of it."""
    line = f["name"].ljust(12) + f"{kilobytes(f['size'])}k".rjust(6) + date_text.rjust(9)
    line += (" *" if f["new"] else "  ") + f" [{f['downloads']:03d}]"
    if f["no_ratio"]:
        line += "  No Ratio"
    elif f["free"]:
        line += "  Free"
    elif f["cost"] > 0:
        line += f"  Cost: {f['cost']}"
    if f["password"]:
        line += "  PW"
    if f["unavailable"]:
        line += "  UNAVAIL"
    if "uploader" in f:
        line += "  Uploader: " + f["uploader"]
    return line[:255]


def list_date(iso):
    """d-m-yy of an ISO date, as the lists show it; None when there is none."""
    if iso is None:
        return None
    year, month, day = int(iso[0:4]), int(iso[5:7]), int(iso[8:10])
    return f"{day}-{month}-{year % 100}"


FILE_LINE = re.compile(r"^.{12} *-?\d+k +\d+-\d+-\d+ [ *] \[\d{3,}\]")


def same_line(expected, date, actual):
    if date is None:  # no date the calendar knows: the list's columns 19-27 stay unchecked
        return expected[:18] == actual[:18] and expected[27:] == actual[27:]
    return expected == actual


def check_against_list(label, files, lines, bare, faults):
    """`files`: (line, date, description lines) in file order. Each file is
    its line, its description lines and an empty line; a file without
    description lines may have no description file (no empty line) or one
    that gives nothing (the empty line), and the page shows a description
    of one empty line as none, so up to two empty lines follow it."""
    counted = sum(1 for line in lines if FILE_LINE.match(line))
    if counted != len(files):
        faults.append(f"{label}: {len(files)} files, {counted} file lines in the list")
    at = 0
    for line, date, description in files:
        found = None
        for start in range(at, len(lines)):
            block = lines[start + 1:start + 2 + len(description)]
            if (same_line(line, date, lines[start])
                    and (not description or block == description + [""])):
                found = start
                break
            if bare:
                break
        if found is None:
            faults.append(f"{label}: not in the list in its place: {line!r} {description!r}")
            return
        at = found + 1 + len(description)
        if description:
            at += 1
        else:
            for _ in range(2):
                if at < len(lines) and lines[at] == "":
                    at += 1
    if bare and at != len(lines):
        faults.append(f"{label}: {len(lines) - at} lines after the last file")


def check_json(path, schema_path, faults):
    try:
        document = json.loads(open(path, "rb").read().decode("utf-8"),
                              parse_constant=lambda name: (_ for _ in ()).throw(ValueError(name)))
    except ValueError as error:
        faults.append(f"{path}: no JSON: {error}")
        return None
    schema = json.load(open(schema_path))
    jsonschema.Draft202012Validator.check_schema(schema)
    for error in jsonschema.Draft202012Validator(schema).iter_errors(document):
        faults.append(f"{path}: {'/'.join(map(str, error.absolute_path))}: {error.message}")
    files = []
    for area in document.get("areas", []):
        for f in area.get("files", []):
            if f.get("free") and f.get("no_ratio"):
                faults.append(f"{path}: {f['name']}: free and no_ratio at once")
            files.append(f)
    totals = document.get("totals", {})
    if totals.get("files") != len(files):
        faults.append(f"{path}: totals.files {totals.get('files')} for {len(files)} files")
    if totals.get("bytes") != sum(f["size"] for f in files):
        faults.append(f"{path}: totals.bytes is not the sum of the sizes")
    listed_groups = {a["group"] for a in document.get("areas", []) if a["group"] is not None}
    if {g["number"] for g in document.get("groups", [])} != listed_groups:
        faults.append(f"{path}: the groups are not those of the areas listed")
    return [(file_line(f, list_date(f["date"]) or ""), f["date"], f["description"], f["new"])
            for f in files]


PAGE_ELEMENTS = {"html", "head", "meta", "title", "style", "body", "header", "h1", "h2", "p",
                 "time", "input", "label", "nav", "table", "thead", "tbody", "tfoot", "tr", "th",
                 "td", "a", "span", "main", "section", "data", "footer"}


def text_of(element):
    return "".join(element.itertext())


def html_as_list_text(text):
    # The page shows byte 0 as U+FFFD and CR, LF as their glyphs.
    return text.replace("\x00", "\ufffd").replace("\r", "\u266a").replace("\n", "\u25d9")


def check_html(path, faults):
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"),
                                 namespaceHTMLElements=False)
    page = parser.parse(open(path, "rb").read())
    for position, code, data in parser.errors:
        faults.append(f"{path}:{position[0]}: HTML parse error {code} {data}")
    for element in page.iter():
        if element.tag not in PAGE_ELEMENTS:
            faults.append(f"{path}: an element <{element.tag}> that the page never writes")
        for name in element.attrib:
            if name not in ("lang", "charset", "name", "content", "class", "id", "href", "datetime",
                            "value", "type", "for", "scope", "title", "aria-labelledby"):
                faults.append(f"{path}: an attribute {name} on <{element.tag}>")
    main = page.find(".//main")
    if main is None:
        faults.append(f"{path}: no main element")
        return []
    files = []
    for row in main.iter("tr"):
        classes = row.get("class", "").split()
        if "file" not in classes:
            continue
        cells = {cell.get("class"): cell for cell in row.findall("td")}
        if sorted(cells) != ["date", "description", "downloads", "name", "notes", "size"]:
            faults.append(f"{path}: a file row with the cells {sorted(cells)}")
            continue
        data = cells["size"].find("data")
        size = int(data.get("value"))
        if text_of(data) != f"{kilobytes(size)}k":
            faults.append(f"{path}: size {text_of(data)} for {size} bytes")
        time = cells["date"].find("time")
        date = time.get("datetime") if time is not None else None
        notes = [text_of(span) for span in cells["notes"].findall("span")]
        f = {"name": text_of(cells["name"]), "size": size, "new": "new" in classes,
             "downloads": int(text_of(cells["downloads"])), "no_ratio": "No Ratio" in notes,
             "free": "Free" in notes, "cost": 0, "password": "PW" in notes,
             "unavailable": "UNAVAIL" in notes}
        for note in notes:
            if note.startswith("Cost: "):
                f["cost"] = int(note[6:])
            elif note.startswith("Uploader: "):
                f["uploader"] = note[10:]
        description = text_of(cells["description"])
        files.append((file_line(f, list_date(date) or ""), date,
                      description.split("\n") if description else [], f["new"]))
    return files


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--charset", choices=["cp437", "utf8"], default="cp437")
    arguments.add_argument("--all", required=True)
    arguments.add_argument("--new", required=True)
    arguments.add_argument("--json")
    arguments.add_argument("--schema")
    arguments.add_argument("--html")
    arguments.add_argument("--cp437-all")
    arguments.add_argument("--cp437-new")
    arguments.add_argument("--bare", action="store_true",
                           help="no templates and no record without a name: the lists are "
                                "the file blocks alone")
    options = arguments.parse_args()
    faults = []
    all_lines = list_lines(options.all, options.charset)
    new_lines = list_lines(options.new, options.charset)
    if options.cp437_all:
        for ours, theirs in ((options.all, options.cp437_all), (options.new, options.cp437_new)):
            if list_lines(ours, options.charset) != list_lines(theirs, "cp437"):
                faults.append(f"{ours} does not decode to the characters of {theirs}")
    outputs = []
    if options.json:
        outputs.append((options.json, check_json(options.json, options.schema, faults)))
    if options.html:
        outputs.append((options.html, check_html(options.html, faults)))
    for path, files in outputs:
        if files is None:
            continue
        # The page shows byte 0, CR and LF otherwise than the lists.
        seen = html_as_list_text if path == options.html else (lambda text: text)
        for label, lines, new_only in ((options.all, all_lines, False),
                                       (options.new, new_lines, True)):
            blocks = [(line, date, description) for line, date, description, new in files
                      if new or not new_only]
            check_against_list(f"{path} against {label}", blocks, [seen(l) for l in lines],
                               options.bare, faults)
    for fault in faults[:40]:
        print(fault)
    if len(faults) > 40:
        print(f"... and {len(faults) - 40} more")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
