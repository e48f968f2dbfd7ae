#!/usr/bin/env python3
"""Checks the outputs of one run against its lists, with standard tools.

The JSON document must parse and validate against the schema, and the
schema must refuse the same document with an impossible date, a negative
size or a reason for newness that disagrees with it; each of the JSON Lines
must validate against the schema's line, end in LF alone, and be the
document's next file with its area; the web page must parse
as HTML5 without a single parse error and hold only the page's own elements.
All must hold exactly the files of ALLFILES.LST, each file's line rebuilt
from them equal to the list's line (name, size, date, new mark, downloads,
notes) and followed by the same description lines; the new ones exactly those
of NEWFILES.LST. The document's reason for each new file must agree with its
stamps and the cutoff, and the page must show the stamp that made a file new
where it is not the date it shows; the page and the JSON show byte 0, CR and
LF alike (as U+FFFD and their glyphs), as no list does; the page's totals
must count its rows.
Lists in UTF-8 must decode to the characters of the CP437 lists of the same
run.

Exit 0 when all holds, 1 with one line for each fault, 77 when a module it
needs (html5lib, jsonschema) is missing.
"""

import argparse
import copy
import json
import re
import sys
import xml.etree.ElementTree as ElementTree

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
    """The list's line of a file, from what an output says of it, as a
    pattern: a size that is None (the document's null for a negative size)
    and a date that is None (no date the calendar knows) match whatever the
    list shows in their columns."""
    size = (re.escape(f"{kilobytes(f['size'])}k".rjust(6)) if f["size"] is not None
            else r" *-?\d+k")
    date = re.escape(date_text.rjust(9)) if date_text is not None else ".{9}"
    line = ""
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
    # A file line is far shorter than the 255 characters of a list's line.
    return re.compile(re.escape(f["name"].ljust(12)) + size + date + re.escape(line))


def list_date(iso):
    """d-m-yy of an ISO date, as the lists show it; None when there is none."""
    if iso is None:
        return None
    year, month, day = int(iso[0:4]), int(iso[5:7]), int(iso[8:10])
    return f"{day}-{month}-{year % 100}"


FILE_LINE = re.compile(r"^.{12} *-?\d+k +\d+-\d+-\d+ [ *] \[\d{3,}\]")


def check_against_list(label, files, lines, bare, faults):
    """`files`: (line pattern, description lines) in file order. Each file is
    its line, its description lines and an empty line; a file without
    description lines may have no description file (no empty line) or one
    that gives nothing (the empty line), and the page and the document show
    a description of one empty line as none, so up to two empty lines
    follow it."""
    counted = sum(1 for line in lines if FILE_LINE.match(line))
    if counted != len(files):
        faults.append(f"{label}: {len(files)} files, {counted} file lines in the list")
    at = 0
    for line, description in files:
        found = None
        for start in range(at, len(lines)):
            block = lines[start + 1:start + 2 + len(description)]
            if (line.fullmatch(lines[start])
                    and (not description or block == description + [""])):
                found = start
                break
            if bare:
                break
        if found is None:
            faults.append(f"{label}: not in the list in its place: {line.pattern!r} "
                          f"{description!r}")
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


def validator(schema, formats):
    """Dates are checked by the schema's own patterns, which every validator
    applies; with `formats` and where jsonschema has its format checker,
    "format": "date" is checked too."""
    jsonschema.Draft202012Validator.check_schema(schema)
    checker = None
    if formats:
        checker = getattr(jsonschema.Draft202012Validator, "FORMAT_CHECKER", None)
        if checker is None and hasattr(jsonschema, "FormatChecker"):
            checker = jsonschema.FormatChecker()
    return jsonschema.Draft202012Validator(schema, format_checker=checker)


def first_file(document):
    for area in document["areas"]:
        if area["files"]:
            return area
    return None


def set_file(**fields):
    def change(document):
        first_file(document)["files"][0].update(fields)
    return change


def set_run(**fields):
    return lambda document: document["run"].update(fields)


# Changes to a valid document that the schema must refuse, and changes that
# it must take.
REFUSED = [
    ("an impossible day", set_run(date="2026-02-30")),
    ("29 February of a common year", set_run(cutoff="2026-02-29")),
    ("29 February of 2100", set_run(date="2100-02-29")),
    ("31 April", set_run(date="2026-04-31")),
    ("an impossible date of a file", set_file(date="2026-02-30T10:00:00")),
    ("a month 13 of the other stamp", set_file(other_date="2025-13-01T00:00:00")),
    ("the hour 24", set_file(date="2026-12-20T24:00:00")),
    ("a date without its time", set_file(date="2026-12-20")),
    ("a negative size", set_file(size=-1)),
    ("negative totals", lambda d: d["totals"].update(bytes=-1)),
    ("negative area totals", lambda d: first_file(d)["totals"].update(new_bytes=-5)),
    ("version 1", lambda d: d.update(version=1)),
    ("new without a reason", set_file(new=True, new_by=None)),
    ("a reason for a file that is not new", set_file(new=False, new_by="other_date")),
    ("an unknown reason", set_file(new=True, new_by="size")),
    ("no cutoff under the cutoff's rule",
     set_run(cutoff=None, new_rule="date_or_other_date_on_or_after_cutoff")),
    ("a cutoff under the rule that every file is new",
     set_run(cutoff="2026-11-22", new_rule="every_file")),
    ("a flag set of nine flags",
     lambda d: d["run"]["view"]["flags"].update(A="X--------")),
    ("a field the schema does not know", set_file(other_stamp=0)),
]
TAKEN = [
    ("29 February of a leap year", set_file(date="2024-02-29T23:59:58")),
    ("29 February of 2000", set_run(date="2000-02-29")),
    ("every file new", set_run(cutoff=None, new_rule="every_file")),
    ("no size", set_file(size=None)),
    ("the largest size", set_file(size=2147483647)),
    ("no stamps", set_file(date=None, other_date=None)),
]


def check_schema_refusals(path, check, document, faults):
    """`check` validates without formats: a consumer whose validator checks
    no format must be refused the same documents."""
    if first_file(document) is None:
        return
    for cases, refused in ((REFUSED, True), (TAKEN, False)):
        for what, change in cases:
            changed = copy.deepcopy(document)
            change(changed)
            if check.is_valid(changed) == refused:
                faults.append(f"{path}: the schema {'takes' if refused else 'refuses'} {what}")


def check_new_by(path, document, faults):
    """Each file's reason agrees with its stamps and the cutoff: a valid
    stamp on or after the cutoff day is one of the reasons, one before it is
    none. The ISO texts of valid stamps sort as the stamps do."""
    cutoff = document["run"]["cutoff"]
    for area in document["areas"]:
        for f in area["files"]:
            by = f["new_by"]
            if cutoff is None:
                if by != "both":
                    faults.append(f"{path}: {f['name']}: new_by {by} where every file is new")
                continue
            for stamp in ("date", "other_date"):
                if f[stamp] is None:
                    continue
                reached = f[stamp] >= cutoff + "T00:00:00"
                if reached != (by in (stamp, "both")):
                    faults.append(f"{path}: {f['name']}: {stamp} {f[stamp]} against the cutoff "
                                  f"{cutoff}, new_by {by}")


def check_json(path, schema_path, faults):
    try:
        document = json.loads(open(path, "rb").read().decode("utf-8"),
                              parse_constant=lambda name: (_ for _ in ()).throw(ValueError(name)))
    except ValueError as error:
        faults.append(f"{path}: no JSON: {error}")
        return None
    schema = json.load(open(schema_path))
    errors = list(validator(schema, formats=True).iter_errors(document))
    for error in errors:
        faults.append(f"{path}: {'/'.join(map(str, error.absolute_path))}: {error.message}")
    if errors:
        return None
    check_schema_refusals(path, validator(schema, formats=False), document, faults)
    check_new_by(path, document, faults)
    files = []
    for area in document["areas"]:
        area_files = area["files"]
        for f in area_files:
            if f["free"] and f["no_ratio"]:
                faults.append(f"{path}: {f['name']}: free and no_ratio at once")
            files.append(f)
        totals = area["totals"]
        for key, chosen in (("files", area_files), ("new_files", [f for f in area_files if f["new"]])):
            if totals[key] != len(chosen):
                faults.append(f"{path}: area {area['number']}: totals.{key} {totals[key]} "
                              f"for {len(chosen)} files")
    totals = document["totals"]
    if totals["files"] != len(files):
        faults.append(f"{path}: totals.files {totals['files']} for {len(files)} files")
    if totals["bytes"] != sum(f["size"] or 0 for f in files):
        faults.append(f"{path}: totals.bytes is not the sum of the sizes")
    if totals["new_bytes"] != sum(f["size"] or 0 for f in files if f["new"]):
        faults.append(f"{path}: totals.new_bytes is not the sum of the new files' sizes")
    listed_groups = {a["group"] for a in document["areas"] if a["group"] is not None}
    if {g["number"] for g in document["groups"]} != listed_groups:
        faults.append(f"{path}: the groups are not those of the areas listed")
    return shown_files(files), document


def shown_files(files):
    """What the lists must show of the files of a JSON output."""
    return [{"line": file_line(f, list_date(f["date"])), "description": f["description"],
             "new": f["new"], "name": f["name"], "new_by": f["new_by"],
             "other_date": f["other_date"]} for f in files]


def set_area(**fields):
    return lambda line: line["area"].update(fields)


# Changes to a valid line that the schema must refuse, and that it must take.
LINE_REFUSED = [
    ("a line without its area", lambda line: line.pop("area")),
    ("a group as the document's number", set_area(group=1)),
    ("a group number 0", set_area(group={"number": 0, "name": "G"})),
    ("a group without its name", set_area(group={"number": 1})),
    ("an area without its name", lambda line: line["area"].pop("name")),
    ("a field of the area the schema does not know", set_area(files=[])),
    ("a field the schema does not know", lambda line: line.update(other_stamp=0)),
    ("a negative size", lambda line: line.update(size=-1)),
    ("new without a reason", lambda line: line.update(new=True, new_by=None)),
    ("the document's format", lambda line: line.update(format="parvel-file-list")),
]
LINE_TAKEN = [
    ("an area without a group", set_area(group=None)),
    ("a group", set_area(group={"number": 65535, "name": ""})),
    ("no size", lambda line: line.update(size=None)),
]


def line_schema(schema):
    """The schema of one line: its definition, with the others it uses."""
    return {"$schema": schema["$schema"], "$defs": schema["$defs"], "$ref": "#/$defs/line"}


def check_lines(path, schema_path, document, faults):
    """JSON Lines: UTF-8, every line an object ended by LF alone, valid
    against the schema's line; with the document, its files in its order,
    each with its area."""
    data = open(path, "rb").read()
    if data and not data.endswith(b"\n"):
        faults.append(f"{path}: the last line has no LF")
    if b"\r" in data:
        faults.append(f"{path}: a CR, where lines end in LF alone")
    try:
        texts = data.decode("utf-8").split("\n")[:-1] if data else []
        lines = [json.loads(text, parse_constant=lambda name: (_ for _ in ()).throw(
            ValueError(name))) for text in texts]
    except ValueError as error:
        faults.append(f"{path}: no JSON Lines: {error}")
        return None
    schema = line_schema(json.load(open(schema_path)))
    check = validator(schema, formats=True)
    for number, line in enumerate(lines, 1):
        for error in check.iter_errors(line):
            faults.append(f"{path}:{number}: {'/'.join(map(str, error.absolute_path))}: "
                          f"{error.message}")
    if any(not check.is_valid(line) for line in lines):
        return None
    if lines:
        plain = validator(schema, formats=False)
        for cases, refused in ((LINE_REFUSED, True), (LINE_TAKEN, False)):
            for what, change in cases:
                changed = copy.deepcopy(lines[0])
                change(changed)
                if plain.is_valid(changed) == refused:
                    faults.append(f"{path}: the schema {'takes' if refused else 'refuses'} "
                                  f"{what}")
    if document is not None:
        groups = {g["number"]: g["name"] for g in document["groups"]}
        expected = []
        for area in document["areas"]:
            group = area["group"]
            named = {"number": area["number"], "name": area["name"],
                     "group": None if group is None else {"number": group,
                                                          "name": groups.get(group)}}
            expected += [dict(f, area=named) for f in area["files"]]
        if len(lines) != len(expected):
            faults.append(f"{path}: {len(lines)} lines for the document's {len(expected)} files")
        for number, (line, f) in enumerate(zip(lines, expected), 1):
            if line != f:
                faults.append(f"{path}:{number}: {line!r} is not the document's {f!r}")
    return shown_files([{k: v for k, v in line.items() if k != "area"} for line in lines])


PAGE_ELEMENTS = {"html", "head", "meta", "title", "style", "body", "header", "h1", "h2", "p",
                 "time", "input", "label", "nav", "table", "thead", "tbody", "tfoot", "tr", "th",
                 "td", "a", "span", "main", "section", "data", "footer"}


def text_of(element):
    return "".join(element.itertext())


def shown_as_on_the_page(text):
    # The page and the JSON show byte 0 as U+FFFD and CR, LF as their glyphs.
    return text.replace("\x00", "\ufffd").replace("\r", "\u266a").replace("\n", "\u25d9")


def shown_time(iso):
    """The date and time of day to the minute, as the page shows a stamp."""
    return f"{iso[:10]} {iso[11:16]}"


def counted(count, one, many):
    return f"{count} {one if count == 1 else many}"


def check_page_totals(path, page, main, faults):
    """The totals of each section, of the table of contents and of the
    footer count the rows of the sections, nothing else."""
    sections = {}
    for section in main.findall("section"):
        rows = [row for row in section.iter("tr") if "file" in row.get("class", "").split()]
        new = [row for row in rows if "new" in row.get("class", "").split()]
        size = lambda chosen: sum(int(row.find("td[@class='size']/data").get("value"))
                                  for row in chosen)
        totals = (len(rows), size(rows), len(new), size(new))
        sections[section.get("id")] = totals
        shown = section.find("p[@class='area-totals']")
        expected = (f"{counted(totals[0], 'file', 'files')}, {kilobytes(totals[1])}k"
                    f" \u00b7 {totals[2]} new")
        if shown is None or text_of(shown) != expected:
            faults.append(f"{path}: {section.get('id')}: area totals "
                          f"{None if shown is None else text_of(shown)!r} for {expected!r}")
    contents = page.find(".//nav/table")
    if contents is None:
        faults.append(f"{path}: no table of contents")
        return
    listed = []
    for row in contents.find("tbody").findall("tr"):
        cells = row.findall("td")
        area = cells[0].find("a").get("href")[1:]
        listed.append(area)
        totals = sections.get(area, (0, 0, 0, 0))
        if [text_of(cells[2]), text_of(cells[3])] != [str(totals[0]), str(totals[2])]:
            faults.append(f"{path}: contents of {area}: {text_of(cells[2])} files, "
                          f"{text_of(cells[3])} new for {totals[0]} rows, {totals[2]} new")
        if ("has-new" in row.get("class", "")) != (totals[2] > 0):
            faults.append(f"{path}: contents of {area}: has-new for {totals[2]} new rows")
    if listed != list(sections):
        faults.append(f"{path}: the contents list {listed} for the sections {list(sections)}")
    run = [sum(totals[i] for totals in sections.values()) for i in range(4)]
    foot = contents.find("tfoot/tr").findall("td")
    if [text_of(foot[1]), text_of(foot[2])] != [str(run[0]), str(run[2])]:
        faults.append(f"{path}: contents totals {text_of(foot[1])}, {text_of(foot[2])} "
                      f"for {run[0]} rows, {run[2]} new")
    new_areas = sum(1 for totals in sections.values() if totals[2] > 0)
    expected = (f"{counted(run[0], 'file', 'files')}, {kilobytes(run[1])}k in "
                f"{counted(len(sections), 'area', 'areas')}; "
                f"{counted(run[2], 'new file', 'new files')}, {kilobytes(run[3])}k in "
                f"{counted(new_areas, 'area', 'areas')}.")
    footer = page.find(".//footer/p[@class='totals']")
    if footer is None or text_of(footer) != expected:
        faults.append(f"{path}: footer {None if footer is None else text_of(footer)!r} "
                      f"for {expected!r}")


def check_html(path, faults):
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"),
                                 namespaceHTMLElements=False)
    page = parser.parse(open(path, "rb").read())
    for position, code, data in parser.errors:
        faults.append(f"{path}:{position[0]}: HTML parse error {code} {data}")
    comments = 0
    for element in page.iter():
        if element.tag is ElementTree.Comment:
            # The padding of the room kept for the table of contents: one
            # comment of spaces alone, right after the table.
            comments += 1
            if (element.text or "").strip(" ") or comments > 1:
                faults.append(f"{path}: a comment {element.text!r}")
            continue
        if element.tag not in PAGE_ELEMENTS:
            faults.append(f"{path}: an element <{element.tag}> that the page never writes")
        for name in element.attrib:
            if name not in ("lang", "charset", "name", "content", "class", "id", "href", "datetime",
                            "value", "type", "for", "scope", "title", "aria-labelledby"):
                faults.append(f"{path}: an attribute {name} on <{element.tag}>")
    main = page.find(".//main")
    if main is None:
        faults.append(f"{path}: no main element")
        return None
    check_page_totals(path, page, main, faults)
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
        if data.get("title") != counted(size, "byte", "bytes"):
            faults.append(f"{path}: size {size} titled {data.get('title')!r}")
        time = cells["date"].find("time")  # the date shown, a child of the cell
        date = time.get("datetime") if time is not None else None
        if time is not None and text_of(time) != shown_time(date):
            faults.append(f"{path}: the date {text_of(time)} for {date}")
        # The stamp that made the file new where the date shown did not: its
        # date and time, or "" for a dash.
        by = cells["date"].find("span[@class='by']")
        by_shown = None
        if by is not None:
            by_time = by.find("time")
            by_shown = by_time.get("datetime") if by_time is not None else ""
            expected = "by its other date " + (shown_time(by_shown) if by_time is not None
                                                  else "\u2014")
            if text_of(by) != expected:
                faults.append(f"{path}: {text_of(by)!r} for {expected!r}")
        notes = [text_of(span) for span in cells["notes"].findall("span")]
        f = {"name": text_of(cells["name"]), "size": size, "new": "new" in classes,
             "downloads": int(text_of(cells["downloads"])), "no_ratio": "No Ratio" in notes,
             "free": "Free" in notes, "cost": 0, "password": "PW" in notes,
             "unavailable": "UNAVAIL" in notes}
        if (cells["date"].find("span[@class='mark']") is not None) != f["new"]:
            faults.append(f"{path}: {f['name']}: the new mark and the row's class disagree")
        for note in notes:
            if note.startswith("Cost: "):
                f["cost"] = int(note[6:])
            elif note.startswith("Uploader: "):
                f["uploader"] = note[10:]
        description = text_of(cells["description"])
        files.append({"line": file_line(f, list_date(date)), "name": f["name"],
                      "description": description.split("\n") if description else [],
                      "new": f["new"], "by_shown": by_shown})
    header = page.find(".//header/p[@class='run']")
    return files, text_of(header) if header is not None else ""


def check_page_against_json(path, page, page_header, document, json_files, faults):
    """The page says what the document says of why a file is new: the stamp
    beside the date where only the other one made it new."""
    cutoff = document["run"]["cutoff"]
    rule = ("every file is new" if cutoff is None
            else f"new: a file whose date or other date is {cutoff} or later")
    if not page_header.endswith(rule):
        faults.append(f"{path}: the header {page_header!r} does not end in {rule!r}")
    if len(page) != len(json_files):
        faults.append(f"{path}: {len(page)} files, {len(json_files)} in the document")
        return
    for shown, f in zip(page, json_files):
        expected = (f["other_date"] or "") if f["new_by"] == "other_date" else None
        if shown["name"] != f["name"] or shown["by_shown"] != expected:
            faults.append(f"{path}: {shown['name']} shows {shown['by_shown']!r} as what made it "
                          f"new; the document: {f['name']} new_by {f['new_by']} "
                          f"other_date {f['other_date']}")


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--charset", choices=["cp437", "utf8"], default="cp437")
    arguments.add_argument("--all", required=True)
    arguments.add_argument("--new", required=True)
    arguments.add_argument("--json")
    arguments.add_argument("--lines")
    arguments.add_argument("--schema")
    arguments.add_argument("--html")
    arguments.add_argument("--cp437-all")
    arguments.add_argument("--cp437-new")
    arguments.add_argument("--bare", action="store_true",
                           help="no templates and no record without a name: the lists are "
                                "the file blocks alone")
    arguments.add_argument("--every-new-by", action="store_true",
                           help="the document must hold files new by each reason, and files "
                                "that are not new")
    options = arguments.parse_args()
    faults = []
    all_lines = list_lines(options.all, options.charset)
    new_lines = list_lines(options.new, options.charset)
    if options.cp437_all:
        for ours, theirs in ((options.all, options.cp437_all), (options.new, options.cp437_new)):
            if list_lines(ours, options.charset) != list_lines(theirs, "cp437"):
                faults.append(f"{ours} does not decode to the characters of {theirs}")
    outputs = []
    json_files = document = None
    if options.json:
        checked = check_json(options.json, options.schema, faults)
        if checked is not None:
            json_files, document = checked
            outputs.append((options.json, json_files))
            if options.every_new_by:
                reasons = {f["new_by"] for f in json_files}
                for reason in ("date", "other_date", "both", None):
                    if reason not in reasons:
                        faults.append(f"{options.json}: no file whose new_by is {reason}")
    if options.lines:
        checked = check_lines(options.lines, options.schema, document, faults)
        if checked is not None:
            outputs.append((options.lines, checked))
    if options.html:
        checked = check_html(options.html, faults)
        if checked is not None:
            page_files, page_header = checked
            outputs.append((options.html, page_files))
            if document is not None:
                check_page_against_json(options.html, page_files, page_header, document,
                                        json_files, faults)
    for path, files in outputs:
        # The page and the JSON show byte 0, CR and LF otherwise than the
        # lists, and alike.
        seen = shown_as_on_the_page
        for label, lines, new_only in ((options.all, all_lines, False),
                                       (options.new, new_lines, True)):
            blocks = [(f["line"], f["description"]) for f in files if f["new"] or not new_only]
            check_against_list(f"{path} against {label}", blocks, [seen(l) for l in lines],
                               options.bare, faults)
    for fault in faults[:40]:
        print(fault)
    if len(faults) > 40:
        print(f"... and {len(faults) - 40} more")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
