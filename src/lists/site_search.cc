/*
 * Builds the web site's search index as many small scripts, so that a query loads just the parts
 * it needs. Add takes one file at a time and stores postings, which tie a pair of characters to a
 * text and the file's number, and one record with what the result list shows. WriteParts then
 * merges both stores and cuts them into script files. The script in kScript works out the same
 * file names and array positions, so keys, part size and record layout must change on both sides
 * together.
 */
#include "lists/site_search.h"

#include <algorithm>
#include <vector>

#include "core/number_text.h"
#include "lists/web_text.h"

namespace parvel {

namespace {

constexpr std::uint32_t kKeyChars = 37;  // "_", digits, letters
// The script has the same 1000 written into it: file 2345 is item 345 of "s-r-2.js".
constexpr std::size_t kRecordsAPart = 1000;

// A character's place in a part's key, as search.js reckons it.
std::uint32_t KeyIndex(unsigned char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  if (c >= '0' && c <= '9') return 1 + (c - '0');
  if (c >= 'a' && c <= 'z') return 11 + (c - 'a');
  return 0;
}

char KeyChar(std::uint32_t index) {
  if (index == 0) return '_';
  if (index <= 10) return static_cast<char>('0' + index - 1);
  return static_cast<char>('a' + index - 11);
}

bool IsWordByte(unsigned char c) {
  // Bytes from 0x80 up belong to words, just as the script keeps characters from U+0080 up when it
  // splits a query; KeyIndex puts them all at "_".
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

// The sort key of a part: the runs give the larger first, and the parts go
// in their keys' order.
std::uint32_t PartKey(char kind, char first, char second) {
  // The code is a number in base 37 with the kind as its highest digit, and the subtraction turns
  // rising codes into falling keys. For 'n', 'a', 'b' it is 0 + 11 * 37 + 12 = 419; for 'w' it is
  // 1369 more, 1788.
  const std::uint32_t code = (kind == 'n' ? 0u : 1u) * kKeyChars * kKeyChars +
                             KeyIndex(static_cast<unsigned char>(first)) * kKeyChars +
                             KeyIndex(static_cast<unsigned char>(second));
  return 0xFFFFFFFFu - code;
}

std::string PartName(std::uint32_t key) {
  const std::uint32_t code = 0xFFFFFFFFu - key;
  // Undoes PartKey. For 1788, 1788 / 1369 is 1, so 'w'; 1788 / 37 is 48 and 48 % 37 is 11, so 'a';
  // 1788 % 37 is 12, so 'b': "s-w-ab.js".
  std::string name = "s-";
  name.push_back(code / (kKeyChars * kKeyChars) == 0 ? 'n' : 'w');
  name.push_back('-');
  name.push_back(KeyChar(code / kKeyChars % kKeyChars));
  name.push_back(KeyChar(code % kKeyChars));
  name.append(".js");
  return name;
}

// Each query word of two or more characters may match anywhere in a file name (its n part) or at
// the start of a description word (its w part), and a file has to match every word. A part that
// does not exist ends in onerror and counts as no match. loadAll starts its count one too high and
// calls one() itself at the end, so done runs even for an empty list, as when nothing was found.
constexpr std::string_view kScript =
    R"js(// Parvel's search: loads the parts of the index that a query needs as
// scripts, and shows what it finds as text, never as markup.
(function () {
  "use strict";
  var parts = {}, records = {}, waiting = {};
  window.parvelSearch = {
    part: function (name, list) { parts[name] = list; },
    records: function (k, list) { records["r-" + k] = list; }
  };
  function keyChar(c) { return /[a-z0-9]/.test(c) ? c : "_"; }
  function load(name, done) {
    if (parts[name] || records[name] || waiting[name]) { done(); return; }
    waiting[name] = true;
    var script = document.createElement("script");
    script.src = "s-" + name + ".js";
    script.onload = script.onerror = done;
    document.head.appendChild(script);
  }
  function loadAll(names, done) {
    var left = names.length + 1;
    function one() { if (--left === 0) done(); }
    names.forEach(function (name) { load(name, one); });
    one();
  }
  function words(query) {
    return query.toLowerCase().split(/[^a-z0-9\u0080-\uffff]+/).filter(function (w) {
      return w.length >= 2;
    });
  }
  function partOf(kind, word) { return kind + "-" + keyChar(word[0]) + keyChar(word[1]); }
  function matches(word) {
    var found = {};
    (parts[partOf("n", word)] || []).forEach(function (p) {
      if (p[1].toLowerCase().indexOf(word) >= 0) found[p[0]] = true;
    });
    (parts[partOf("w", word)] || []).forEach(function (p) {
      if (p[1].toLowerCase().indexOf(word) === 0) found[p[0]] = true;
    });
    return found;
  }
  function show(list, text, ids) {
    while (list.firstChild) list.removeChild(list.firstChild);
    var status = document.createElement("p");
    status.textContent = text;
    list.appendChild(status);
    if (!ids.length) return;
    var ol = document.createElement("ol");
    ids.forEach(function (id) {
      var r = (records["r-" + Math.floor(id / 1000)] || [])[id % 1000];
      if (!r) return;
      var li = document.createElement("li"), a = document.createElement("a");
      a.href = r[2];
      a.textContent = r[0];
      li.appendChild(a);
      li.appendChild(document.createTextNode(" \u00b7 " + r[1] + (r[3] ? ": " + r[3] : "")));
      ol.appendChild(li);
    });
    list.appendChild(ol);
  }
  function search(query, list) {
    var asked = words(query);
    if (!asked.length) { show(list, "Type two letters or more.", []); return; }
    var names = [];
    asked.forEach(function (w) { names.push(partOf("n", w), partOf("w", w)); });
    loadAll(names, function () {
      var ids = null;
      asked.forEach(function (w) {
        var found = matches(w);
        ids = ids === null ? Object.keys(found).map(Number)
                           : ids.filter(function (id) { return found[id]; });
      });
      ids.sort(function (a, b) { return a - b; });
      var total = ids.length;
      ids = ids.slice(0, 100);
      var chunks = {};
      ids.forEach(function (id) { chunks["r-" + Math.floor(id / 1000)] = true; });
      loadAll(Object.keys(chunks), function () {
        show(list, total + (total === 1 ? " file" : " files") +
             (total > ids.length ? ", the first " + ids.length + " shown" : ""), ids);
      });
    });
  }
  function start() {
    var header = document.querySelector("header");
    if (!header) return;
    var form = document.createElement("form"), label = document.createElement("label");
    var input = document.createElement("input"), button = document.createElement("button");
    var list = document.createElement("div");
    form.className = "search";
    form.setAttribute("role", "search");
    label.textContent = "Search the files ";
    input.type = "search";
    input.name = "q";
    button.textContent = "Search";
    list.className = "search-results";
    list.setAttribute("aria-live", "polite");
    label.appendChild(input);
    form.appendChild(label);
    form.appendChild(button);
    header.appendChild(form);
    header.appendChild(list);
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      search(input.value, list);
    });
    var asked = new URLSearchParams(window.location.search).get("q");
    if (asked) { input.value = asked; search(asked, list); }
  }
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})();
)js";

}  // namespace

std::string_view SearchScript() { return kScript; }

// The path is copied for the postings and moved for the records, so postings_ has to be declared
// before records_: members are built in the order of their declaration. Each store gets the full
// run_bytes and most_runs.
SiteSearchIndex::SiteSearchIndex(Host& host, std::string beside_dos_path, std::size_t run_bytes,
                                 std::size_t most_runs)
    : postings_(host, beside_dos_path, run_bytes, most_runs),
      records_(host, std::move(beside_dos_path), run_bytes, most_runs) {}

void SiteSearchIndex::AddPosting(char kind, char first, char second, std::string_view text) {
  NewFileEntry entry;
  entry.Stamp = PartKey(kind, first, second);
  entry.Order = files_;
  text_.clear();
  AppendJsonString(text, text_);
  // A part lists a file once for each text, and a name once.
  // seen_ holds a line for each posting of the file: kind, key, text.
  const std::size_t line_start = seen_.size();
  seen_.push_back(kind);
  seen_.push_back(static_cast<char>('A' + KeyIndex(static_cast<unsigned char>(first))));
  seen_.push_back(static_cast<char>('A' + KeyIndex(static_cast<unsigned char>(second))));
  seen_.append(text_);
  seen_.push_back('\n');
  // The line is compared together with the break before it, so that a match covers a whole line
  // and not the tail of a longer one. Add puts the first break into seen_; without it line_start -
  // 1 would wrap. Texts that differ only in case are kept as two postings.
  const std::string_view line = std::string_view(seen_).substr(line_start - 1);
  if (std::string_view(seen_).substr(0, line_start).find(line) != std::string_view::npos) {
    seen_.resize(line_start);
    return;
  }
  entry.Cells = text_;
  postings_.Add(entry);
}

void SiteSearchIndex::Add(std::string_view name, std::string_view description,
                          std::string_view area_name, std::string_view page) {
  seen_.assign(1, '\n');
  // Each neighbouring pair gets a posting with the whole name, so that a query can match from the
  // middle: "AB.ZIP" goes to n-ab, n-b_, n-_z, n-zi and n-ip. Comparing at + 1 with the size, not
  // at with size - 1, keeps an empty name from wrapping.
  for (std::size_t at = 0; at + 1 < name.size(); ++at)
    AddPosting('n', name[at], name[at + 1], name);
  for (std::size_t at = 0; at < description.size();) {
    if (!IsWordByte(static_cast<unsigned char>(description[at]))) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < description.size() && IsWordByte(static_cast<unsigned char>(description[end]))) {
      ++end;
    }
    // A single character has no second one for the key, and the script drops such words from a
    // query.
    if (end - at >= 2) {
      AddPosting('w', description[at], description[at + 1], description.substr(at, end - at));
    }
    at = end;
  }
  // The script reads these fields by position: name, area, page, then the description's first
  // line.
  std::string record = "[";
  AppendJsonString(name, record);
  record.push_back(',');
  AppendJsonString(area_name, record);
  record.push_back(',');
  AppendJsonString(page, record);
  record.push_back(',');
  AppendJsonString(description.substr(0, description.find('\n')), record);
  record.push_back(']');
  NewFileEntry entry;
  // The postings above carry this number, so it may rise only after them. A file without postings
  // still takes a number and a record, which leaves no gap.
  entry.Order = files_++;
  entry.Cells = record;
  records_.Add(entry);
}

void SiteSearchIndex::WriteParts(const SiteFileWriter& site) {
  std::uint32_t part = 0;
  bool open = false;
  std::string line;
  postings_.Merge([&](const NewFileEntry& entry) {
    // A change of key starts a new script, which relies on the merge bringing equal keys together.
    // The old script's closing text has to be written before Start moves on to the next file.
    if (!open || entry.Stamp != part) {
      if (open) site.Write("]);\n");
      part = entry.Stamp;
      const std::string name = PartName(part);
      site.Start(name);
      line = "parvelSearch.part(\"";
      // Cuts "n-ab" out of "s-n-ab.js", the name under which the script looks the part up.
      line.append(name.substr(2, 4));
      line.append("\",[\n");
      open = true;
    } else {
      line = ",\n";
    }
    line.push_back('[');
    AppendNumberText(line, static_cast<std::int64_t>(entry.Order));
    line.push_back(',');
    line.append(entry.Cells);
    line.push_back(']');
    site.Write(line);
    return true;
  });
  if (open) site.Write("]);\n");
  open = false;
  records_.Merge([&](const NewFileEntry& entry) {
    const std::uint64_t chunk = entry.Order / kRecordsAPart;
    // Only a multiple of 1000 opens a file, so the records must come back in rising Order from 0
    // without gaps; a missing one would shift the items behind it in its chunk.
    if (entry.Order % kRecordsAPart == 0) {
      if (open) site.Write("]);\n");
      line = "s-r-";
      AppendNumberText(line, static_cast<std::int64_t>(chunk));
      line.append(".js");
      site.Start(line);
      line = "parvelSearch.records(";
      AppendNumberText(line, static_cast<std::int64_t>(chunk));
      line.append(",[\n");
      open = true;
    } else {
      line = ",\n";
    }
    line.append(entry.Cells);
    site.Write(line);
    return true;
  });
  if (open) site.Write("]);\n");
}

}  // namespace parvel
