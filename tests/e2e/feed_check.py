#!/usr/bin/env python3
"""Checks new.atom of a web site of HTMLDIR against the JSON document of the
same run.

The feed must be well-formed XML and an Atom feed (feed id, title, updated;
each entry's id, title, updated and link), and Debian's feedparser, where it
is installed, must read it without a fault. Its entries must be the
document's new files, newest first by the later of the dates that made each
new (ties in the document's order), at most --most of them, each dated by
that date with the zone offset --offset, in its area's category, its
description the summary, each id a urn:uuid of version 5 and
no two alike; with --url every link starts with it. Prints the entries' ids,
one a line, for the caller to compare across runs.

Exit 0 when all holds, 1 with one line for each fault on standard error.
"""

import argparse
import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

ATOM = "{http://www.w3.org/2005/Atom}"


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--site", required=True)
    arguments.add_argument("--json", required=True)
    arguments.add_argument("--most", type=int, required=True)
    arguments.add_argument("--offset", required=True)
    arguments.add_argument("--url")
    options = arguments.parse_args()
    faults = []
    path = os.path.join(options.site, "new.atom")
    feed = ElementTree.parse(path).getroot()
    if feed.tag != ATOM + "feed":
        faults.append(f"the root is {feed.tag}")
    for needed in ("id", "title", "updated", "author"):
        if feed.find(ATOM + needed) is None:
            faults.append(f"the feed has no {needed}")

    document = json.loads(open(options.json, "rb").read().decode("utf-8"))
    wanted = []
    for area in document["areas"]:
        for file in area["files"]:
            if file["new"]:
                made_by = {"date": [file["date"]], "other_date": [file["other_date"]],
                           "both": [file["date"], file["other_date"]]}[file["new_by"]]
                wanted.append((max(d or "" for d in made_by), len(wanted), file["name"],
                               area, file))
    wanted.sort(key=lambda entry: (tuple(-ord(c) for c in entry[0]), entry[1]))
    wanted = wanted[:options.most]

    entries = feed.findall(ATOM + "entry")
    shown = [(entry.findtext(ATOM + "updated"), entry.findtext(ATOM + "title"))
             for entry in entries]
    # A stamp that is no date has none in the document: any date will do.
    expected = [(date + options.offset if date else None, name) for date, _, name, _, _ in wanted]
    if [name for _, name in shown] != [name for _, name in expected] or any(
            want is not None and got != want for (got, _), (want, _) in zip(shown, expected)):
        faults.append(f"the feed holds {shown}, not {expected}")
    # Each entry names the file's area and holds its description, lines kept.
    for entry, (_, _, name, area, file) in zip(entries, wanted):
        category = entry.find(ATOM + "category")
        shown = (None if category is None else (category.get("term"), category.get("label")),
                 entry.findtext(ATOM + "summary") or "")
        if shown != ((str(area["number"]), area["name"]), "\n".join(file["description"])):
            faults.append(f"{name}: the entry shows {shown}, the document area {area['number']} "
                          f"{area['name']!r} and {file['description']}")
    ids = [entry.findtext(ATOM + "id") for entry in entries]
    for entry_id in ids:
        if not re.fullmatch(r"urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                            r"[0-9a-f]{12}", entry_id or ""):
            faults.append(f"an id {entry_id!r}")
    if len(set(ids)) != len(ids):
        faults.append("two entries share an id")
    for link in feed.iter(ATOM + "link"):
        href = link.get("href", "")
        # The site's own pages; an HTMLLINK address is the sysop's.
        own = link.get("type") in ("text/html", "application/atom+xml")
        if options.url is not None and own and not href.startswith(options.url):
            faults.append(f"a link {href!r} not under {options.url!r}")
        if options.url is None and "://" in href:
            faults.append(f"an absolute link {href!r} without the site's address")

    try:
        import feedparser
    except ImportError:
        print("feedparser is not installed: the feed is checked as XML alone", file=sys.stderr)
    else:
        parsed = feedparser.parse(path)
        if parsed.bozo:
            faults.append(f"feedparser: {parsed.bozo_exception}")
        if parsed.version != "atom10":
            faults.append(f"feedparser reads {parsed.version!r}")
        if [e.id for e in parsed.entries] != ids:
            faults.append("feedparser reads other ids")

    for fault in faults:
        print(fault, file=sys.stderr)
    for entry_id in ids:
        print(entry_id)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
