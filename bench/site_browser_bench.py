#!/usr/bin/env python3
"""How a web site of HTMLDIR opens in headless Chromium, on a generated base.

Writes a base of AREAS x FILES (default 1,000 x 1,000) with the writer,
lists it with HTMLDIR, HTMLSEARCH YES and DAYSBACK 400 (so that most files
are new and new.html has many pages), and gives:

- the largest page file (.html) and the largest other file of the site;
- for index.html, area-1.html and new.html: the time from asking headless
  Chromium to open the page to its second frame drawn after the load event,
  and the peak resident memory of the renderer that drew it (VmHWM; each
  page in a browser of its own);
- the same for a search from the index (index.html?q=<a file's name>),
  until its results are shown, and whether they hold the file; and for
  the dearest search, two characters whose part of the index is largest.

Chromium is driven through its DevTools protocol on a pipe (no other
package needed). The goals: each page under 2 s and 300 MB, no page file
over 2 MB, the search finds the file.

usage: bench/site_browser_bench.py [AREAS FILES]   (after cmake --workflow --preset test)
"""

import fcntl
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "release")
CHROMIUM = "/usr/bin/chromium"


class Browser:
    """A headless Chromium spoken to over --remote-debugging-pipe: requests
    on its descriptor 3, answers and events on 4, each a JSON text ended by
    a NUL byte."""

    def __init__(self, profile):
        to_browser, self.to_browser = os.pipe()
        self.from_browser, from_it = os.pipe()

        def descriptors():
            # Above 4 first, so that neither end is overwritten by the other.
            reading = fcntl.fcntl(to_browser, fcntl.F_DUPFD, 10)
            writing = fcntl.fcntl(from_it, fcntl.F_DUPFD, 10)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             "--allow-file-access-from-files", "--user-data-dir=" + profile,
             "--window-size=1280,900", "about:blank"],
            preexec_fn=descriptors, close_fds=False,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_it)
        self.pending = b""
        self.events = []
        self.last_id = 0
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable", session=True)

    def message(self):
        while b"\0" not in self.pending:
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError("Chromium closed its pipe")
            self.pending += chunk
        text, self.pending = self.pending.split(b"\0", 1)
        return json.loads(text)

    def send(self, method, params=None, session=False):
        self.last_id += 1
        request = {"id": self.last_id, "method": method, "params": params or {}}
        if session:
            request["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(request).encode() + b"\0")
        return self.last_id

    def call(self, method, params=None, session=False):
        wanted = self.send(method, params, session)
        while True:
            answer = self.message()
            if answer.get("id") == wanted:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]
            self.events.append(answer)

    def wait_for(self, method):
        while True:
            for at, event in enumerate(self.events):
                if event.get("method") == method:
                    del self.events[at]
                    return event
            self.events.append(self.message())

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, session=True)
        return result["result"].get("value")

    def renderer_peak_kib(self):
        peak = 0
        for process in self.call("SystemInfo.getProcessInfo")["processInfo"]:
            if process["type"] == "renderer":
                try:
                    with open(f"/proc/{process['id']}/status") as status:
                        for line in status:
                            if line.startswith("VmHWM:"):
                                peak = max(peak, int(line.split()[1]))
                except OSError:
                    pass
        return peak

    def close(self):
        try:
            self.send("Browser.close")
            self.process.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)


DRAWN = ("new Promise(function (done) { requestAnimationFrame(function () {"
         " requestAnimationFrame(function () { done(true); }); }); })")
# The search shows "N files" (or "1 file") in the results once it has them.
SEARCHED = ("new Promise(function (done) { (function poll() {"
            " var r = document.querySelector('.search-results');"
            " if (r && /^\\d+ files?/.test(r.textContent)) done(r.textContent);"
            " else setTimeout(poll, 10); })(); })")


def measure(work, url, wait):
    """Seconds from asking for `url` to `wait` being true, the renderer's
    peak KiB, and what `wait` gave."""
    profile = tempfile.mkdtemp(dir=work)
    browser = Browser(profile)
    try:
        started = time.monotonic()
        browser.call("Page.navigate", {"url": url}, session=True)
        browser.wait_for("Page.loadEventFired")
        value = browser.evaluate(wait)
        seconds = time.monotonic() - started
        return seconds, browser.renderer_peak_kib(), value
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    areas, files = (sys.argv[1], sys.argv[2]) if len(sys.argv) == 3 else ("1000", "1000")
    for program in ("parvel", "mkbbs"):
        if not os.access(os.path.join(BUILD, program), os.X_OK):
            sys.exit(f"no {program} in {BUILD}: build it first")
    if not os.access(CHROMIUM, os.X_OK):
        sys.exit("no Chromium: nothing to measure")
    work = tempfile.mkdtemp()
    try:
        base = os.path.join(work, "base")
        print(f"writing a base of {areas} areas x {files} files...", flush=True)
        subprocess.run([os.path.join(BUILD, "mkbbs"), "--scale", areas, files, base], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(base, "PARVEL.CFG"), "wb") as settings:
            settings.write(b"HTMLDIR SITE\r\nHTMLSEARCH YES\r\nDAYSBACK 400\r\n")
        started = time.monotonic()
        subprocess.run([os.path.join(BUILD, "parvel")], cwd=base, check=True,
                       stdout=subprocess.DEVNULL,
                       env=dict(os.environ, PARVEL_TODAY="2026-12-22", LC_ALL="C"))
        print(f"parvel with the site: {time.monotonic() - started:.1f} s")
        site = os.path.join(base, "SITE")
        sizes = {name: os.path.getsize(os.path.join(site, name)) for name in os.listdir(site)}
        pages = {n: s for n, s in sizes.items() if n.endswith(".html")}
        others = {n: s for n, s in sizes.items() if not n.endswith(".html")}
        largest = max(pages, key=pages.get)
        print(f"site: {len(sizes)} files, {sum(sizes.values()) / 1e6:.0f} MB; "
              f"{len(pages)} pages, the largest {largest} {pages[largest]} bytes "
              f"({'under' if pages[largest] <= 2 << 20 else 'OVER'} 2 MB)")
        largest = max(others, key=others.get)
        print(f"largest other file: {largest} {others[largest]} bytes")

        failed = pages[max(pages, key=pages.get)] > 2 << 20
        print(f"{'page':<28} {'open':>8} {'renderer':>12}")
        for page in ("index.html", "area-1.html", "new.html"):
            seconds, kib, _ = measure(work, "file://" + os.path.join(site, page), DRAWN)
            failed |= seconds >= 2 or kib >= 300 * 1024
            print(f"{page:<28} {seconds:>6.2f} s {kib / 1024:>8.0f} MiB")
        # A file from the middle of the base, by its whole name.
        chunks = sorted(int(n[4:-3]) for n in sizes if re.fullmatch(r"s-r-\d+\.js", n))
        with open(os.path.join(site, f"s-r-{chunks[len(chunks) // 2]}.js"),
                  encoding="utf-8") as records:
            name = json.loads(records.read().split("\n", 2)[1].rstrip(","))[0]
        seconds, kib, shown = measure(work, "file://" + os.path.join(site, "index.html") +
                                      "?q=" + name, SEARCHED)
        found = shown is not None and name in shown
        failed |= seconds >= 2 or kib >= 300 * 1024 or not found
        print(f"{'search ' + name:<28} {seconds:>6.2f} s {kib / 1024:>8.0f} MiB  "
              f"{'found' if found else 'NOT FOUND'}: {(shown or '')[:60]!r}")
        # The dearest query: two characters whose part of the name index is
        # the largest, with the description words that begin with them.
        part = max((n for n in sizes if re.fullmatch(r"s-n-[a-z0-9]{2}\.js", n)), key=sizes.get)
        query = part[4:6]
        seconds, kib, shown = measure(work, "file://" + os.path.join(site, "index.html") +
                                      "?q=" + query, SEARCHED)
        print(f"{'search ' + query + ' (' + part + ')':<28} {seconds:>6.2f} s "
              f"{kib / 1024:>8.0f} MiB  {(shown or '')[:40]!r}")
        print("every goal met" if not failed else "a goal is missed")
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
