// Checks of the web outputs in a real browser: headless Chromium runs a
// probe page beside the pages, and npm's axe-core and html-validate judge
// them. Each is skipped where its tool is not installed.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace parvel::testing {

// Runs `script` in a page of `dir` in headless Chromium, which may reach
// the files there, and returns the lines it writes into the element
// `report`; "no report: " and what Chromium said where it wrote none.
inline std::vector<std::string> ChromiumReport(const TempDir& dir, const std::string& script) {
  dir.Write("probe.html",
            "<!DOCTYPE html><html><head><title>probe</title></head>"
            "<body style=\"margin:0\"><pre id=\"report\"></pre><script>" +
                script + "</script></body></html>");
  ProcessResult shown =
      RunProgram("/usr/bin/chromium",
                 {"--headless", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                  "--virtual-time-budget=30000", "--window-size=2600,900", "--dump-dom",
                  "file://" + (dir / "probe.html")},
                 {{"HOME", dir.path()}}, dir.path());
  const std::string open = "<pre id=\"report\">";
  const std::size_t start = shown.Output.find(open);
  const std::size_t end = shown.Output.find("</pre>");
  if (start == std::string::npos || end == std::string::npos || end == start + open.size()) {
    return {"no report: " + shown.Output.substr(0, 2000) + shown.Error.substr(0, 2000)};
  }
  const std::string report = shown.Output.substr(start + open.size(), end - start - open.size());
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t line_end = std::min(report.find('\n', at), report.size());
    lines.push_back(report.substr(at, line_end - at));
    at = line_end + 1;
  }
  return lines;
}

// The folder of the packages that npm installs for every user, or "" where
// there is no npm.
inline std::string NpmPackages() {
  const char* path = std::getenv("PATH");
  ProcessResult root = RunProgram("/usr/bin/env", {"npm", "root", "-g"},
                                  {{"PATH", path ? path : "/usr/bin:/bin"}}, ".");
  if (root.ExitCode != 0) return {};
  while (!root.Output.empty() && std::isspace(static_cast<unsigned char>(root.Output.back()))) {
    root.Output.pop_back();
  }
  return root.Output;
}

// axe-core, run in each page of the array `pages` as Chromium draws it on
// a desktop, with `axe` the address of axe.min.js: its violations,
// "<page>: <impact> <rule> <elements>" a line, then "<page>: done".
constexpr const char* kAxeProbe = R"js(
var pending = pages.length, lines = [];
function finish(n, text) {
  lines[n] = text;
  if (--pending == 0) document.getElementById('report').textContent = lines.join('\n');
}
pages.forEach(function (page, n) {
  var frame = document.createElement('iframe');
  frame.style.cssText = 'display:block;border:0;height:700px;width:1280px';
  frame.onload = function () {
    var doc = frame.contentDocument, script = doc.createElement('script');
    script.src = axe;
    script.onerror = function () { finish(n, page + ': axe-core not loaded'); };
    script.onload = function () {
      frame.contentWindow.axe.run(doc, {resultTypes: ['violations']}).then(function (result) {
        finish(n, result.violations.map(function (v) {
          return page + ': ' + v.impact + ' ' + v.id + ' ' + v.nodes.length + '\n';
        }).join('') + page + ': done');
      }, function (error) { finish(n, page + ': ' + error); });
    };
    doc.head.appendChild(script);
  };
  frame.src = page;
  document.body.appendChild(frame);
});
)js";

}  // namespace parvel::testing
