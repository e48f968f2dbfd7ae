#!/usr/bin/env python3
"""Reads the archives of the lists as Python's own zipfile and gzip modules
do, and holds each to the list it archives.

  archive_check.py --zip ALLFILES.ZIP ALLFILES.LST NAME COMMENT "Y-M-D H:M:S"
  archive_check.py --gzip NEWFILES.GZ NEWFILES.LST NAME MTIME
"""
import gzip
import struct
import sys
import zipfile


def fail(message):
    print(message)
    sys.exit(1)


def check_zip(path, list_path, name, comment, when):
    with open(list_path, "rb") as f:
        expected = f.read()
    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad is not None:
            fail(f"{path}: {bad} is damaged")
        members = archive.infolist()
        if [m.filename for m in members] != [name]:
            fail(f"{path}: members {[m.filename for m in members]}, not [{name!r}]")
        member = members[0]
        if member.compress_type != zipfile.ZIP_DEFLATED:
            fail(f"{path}: compressed with method {member.compress_type}, not deflated")
        if member.create_system != 0:
            fail(f"{path}: made on system {member.create_system}, not MS-DOS")
        date, time = when.split(" ")
        stamp = tuple(int(p) for p in date.split("-")) + tuple(int(p) for p in time.split(":"))
        stamp = stamp[:5] + (stamp[5] // 2 * 2,)
        if member.date_time != stamp:
            fail(f"{path}: dated {member.date_time}, not {stamp}")
        if archive.comment != comment.encode("cp437"):
            fail(f"{path}: comment {archive.comment!r}, not {comment!r}")
        if archive.read(name) != expected:
            fail(f"{path}: the member is not the list's bytes")


def check_gzip(path, list_path, name, mtime):
    with open(list_path, "rb") as f:
        expected = f.read()
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] != b"\x1f\x8b\x08\x08":
        fail(f"{path}: no gzip header with a name: {raw[:4]!r}")
    if struct.unpack("<I", raw[4:8])[0] != int(mtime):
        fail(f"{path}: MTIME {struct.unpack('<I', raw[4:8])[0]}, not {mtime}")
    end = raw.index(b"\0", 10)
    if raw[10:end] != name.encode("cp437"):
        fail(f"{path}: named {raw[10:end]!r}, not {name!r}")
    if gzip.decompress(raw) != expected:
        fail(f"{path}: the content is not the list's bytes")


if sys.argv[1] == "--zip":
    check_zip(*sys.argv[2:7])
else:
    check_gzip(*sys.argv[2:6])
print("ok")
