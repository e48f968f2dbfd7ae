#!/usr/bin/env python3
"""Checks a web site of HTMLDIR against the JSON document of the same run.

Every page must parse as HTML5 without a single parse error and stay under
2 MB. The index pages, followed by their "next" links, must list exactly
the document's areas with their file and new-file counts; each area's pages,
followed the same way from area-<number>.html, must hold exactly the
document's files of that area, in its order, each once (name, size in the
data, date, the stamp that made it new where only its other one did, new
mark, downloads, description), at most --page-files a page and only the
last page short unless its bytes cut it early, each page's "previous" link
the page before. The new pages, followed from new.html, must hold the
document's new files, each once, with the same fields, newest first by the
later of the dates that made it new (ties in the
document's order), each naming its area with a link to the area's page
that lists it. No page is left
that no link reaches. With --link, every name links to the pattern's
address with the fields put in, percent-encoded.

Exit 0 when all holds, 1 with one line for each fault, 77 when html5lib is
missing.
"""

import argparse
import json
import os
import sys
import urllib.parse

try:
    import html5lib
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)

MOST_PAGE_BYTES = 2 * 1024 * 1024
# A page with fewer files than --page-files before the last must have been
# cut because the next row would pass its bytes: it is nearly full.
FULL_PAGE_BYTES = 1536 * 1024


def parse(site, name, faults, reached):
    path = os.path.join(site, name)
    if not os.path.exists(path):
        faults.append(f"{name}: linked but not there")
        return None
    reached.add(name)
    data = open(path, "rb").read()
    if len(data) > MOST_PAGE_BYTES:
        faults.append(f"{name}: {len(data)} bytes")
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"),
                                 namespaceHTMLElements=False)
    page = parser.parse(data)
    for position, code, detail in parser.errors:
        faults.append(f"{name}:{position[0]}: HTML parse error {code} {detail}")
    if page.find(".//main") is None:
        faults.append(f"{name}: no main element")
    return page


def full(site, name):
    return os.path.getsize(os.path.join(site, name)) >= FULL_PAGE_BYTES


def link(page, rel):
    for anchor in page.iter("a"):
        if anchor.get("rel") == rel:
            return anchor.get("href")
    return None


def chain(site, first, faults, reached):
    """The pages from `first` on by their "next" links, each "previous"
    link checked."""
    pages = []
    name = first
    while name is not None:
        page = parse(site, name, faults, reached)
        if page is None:
            break
        before = pages[-1][0] if pages else None
        if link(page, "prev") != before:
            faults.append(f"{name}: previous page {link(page, 'prev')!r}, not {before!r}")
        if not any(a.get("href", "").startswith("index") for a in page.iter("a")) \
                and not first.startswith("index"):
            faults.append(f"{name}: no way back to the index")
        pages.append((name, page))
        name = link(page, "next")
        if len(pages) > 100000:
            faults.append(f"{first}: the pages never end")
            break
    return pages


def text_of(element):
    return "".join(element.itertext())


def shown_file(row):
    """What a file's row shows: its name, size in bytes, date, the stamp
    that made it new where only its other one did ("" for a dash), new
    mark, downloads and description."""
    cells = {cell.get("class"): cell for cell in row.findall("td")}
    date = cells["date"].find("time")
    by = cells["date"].find("span[@class='by']")
    by_time = by.find("time") if by is not None else None
    return {"name": text_of(cells["name"]),
            "size": int(cells["size"].find("data").get("value")),
            "date": date.get("datetime") if date is not None else None,
            "by": None if by is None else by_time.get("datetime") if by_time is not None else "",
            "new": "new" in row.get("class", "").split(),
            "marked": cells["date"].find("span[@class='mark']") is not None,
            "downloads": int(text_of(cells["downloads"])),
            "description": text_of(cells["description"])}


def wanted_file(file):
    """What the row of a file of the document must show."""
    return {"name": file["name"], "size": file["size"], "date": file["date"],
            "by": (file["other_date"] or "") if file["new_by"] == "other_date" else None,
            "new": file["new"], "marked": file["new"], "downloads": file["downloads"],
            "description": "\n".join(file["description"])}


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--site", required=True)
    arguments.add_argument("--json", required=True)
    arguments.add_argument("--page-files", type=int, required=True)
    arguments.add_argument("--link")
    options = arguments.parse_args()
    faults = []
    reached = set()
    document = json.loads(open(options.json, "rb").read().decode("utf-8"))
    for needed in (".parvel-site", "style.css"):
        if not os.path.exists(os.path.join(options.site, needed)):
            faults.append(f"no {needed}")

    listed = []
    for _, page in chain(options.site, "index.html", faults, reached):
        for row in page.find(".//main").iter("tr"):
            cells = row.findall("td")
            if not cells:
                continue
            anchor = cells[0].find("a")
            listed.append((anchor.get("href"), int(cells[1].text), int(cells[2].text)))
    expected = sorted((f"area-{a['number']}.html", len(a["files"]),
                       sum(1 for f in a["files"] if f["new"])) for a in document["areas"])
    if sorted(listed) != expected:
        faults.append(f"the index lists {sorted(listed)}, not {expected}")

    for area in document["areas"]:
        first = f"area-{area['number']}.html"
        pages = chain(options.site, first, faults, reached)
        shown = []
        for at, (name, page) in enumerate(pages):
            rows = [row for row in page.find(".//main").iter("tr")
                    if "file" in row.get("class", "").split()]
            last = at == len(pages) - 1
            if len(rows) > options.page_files or (not last and len(rows) != options.page_files
                                                  and not full(options.site, name)) \
                    or (last and not rows and at > 0):
                faults.append(f"{name}: {len(rows)} files on the page")
            for row in rows:
                cells = {cell.get("class"): cell for cell in row.findall("td")}
                name_cell = cells["name"]
                anchor = name_cell.find("a")
                if options.link is not None:
                    address = (options.link.replace("{number}", str(area["number"]))
                               .replace("{area}", urllib.parse.quote(area["name"], safe=""))
                               .replace("{name}", urllib.parse.quote(text_of(name_cell), safe="")))
                    if anchor is None or anchor.get("href") != address:
                        faults.append(f"{name}: {text_of(name_cell)!r} links to "
                                      f"{None if anchor is None else anchor.get('href')!r}, "
                                      f"not {address!r}")
                elif anchor is not None:
                    faults.append(f"{name}: a link without HTMLLINK")
                shown.append(shown_file(row))
        wanted = [wanted_file(f) for f in area["files"]]
        if shown != wanted:
            faults.append(f"area {area['number']}: the pages hold {shown}, not {wanted}")

    # Where each file of each area is: its area page, by (area, name).
    page_of = {}
    for area in document["areas"]:
        for name, page in chain(options.site, f"area-{area['number']}.html", [], set()):
            for row in page.find(".//main").iter("tr"):
                cells = {cell.get("class"): cell for cell in row.findall("td")}
                if "name" in cells:
                    page_of[(area["number"], text_of(cells["name"]))] = name
    wanted = []
    for area in document["areas"]:
        for file in area["files"]:
            if not file["new"]:
                continue
            made_by = {"date": [file["date"]], "other_date": [file["other_date"]],
                       "both": [file["date"], file["other_date"]]}[file["new_by"]]
            wanted.append((max(d or "" for d in made_by), len(wanted), area, file))
    wanted.sort(key=lambda entry: (tuple(-ord(c) for c in entry[0]), entry[1]))
    shown = []
    pages = chain(options.site, "new.html", faults, reached)
    for at, (name, page) in enumerate(pages):
        rows = [row for row in page.find(".//main").iter("tr")
                if "file" in row.get("class", "").split()]
        if len(rows) > options.page_files or (at < len(pages) - 1
                                              and len(rows) != options.page_files
                                              and not full(options.site, name)):
            faults.append(f"{name}: {len(rows)} files on the page")
        for row in rows:
            cells = {cell.get("class"): cell for cell in row.findall("td")}
            shown.append((cells["area"].find("a").get("href"), shown_file(row)))
    expected = [(page_of.get((area["number"], file["name"])), wanted_file(file))
                for _, _, area, file in wanted]
    if shown != expected:
        faults.append(f"the new pages hold {shown}, not {expected}")

    for name in os.listdir(options.site):
        if name.endswith(".html") and name not in reached:
            faults.append(f"{name}: no link reaches it")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
