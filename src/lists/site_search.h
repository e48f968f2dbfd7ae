// The web site's search, which needs no server: an index of the names and
// description words of every listed file, split so that a search loads only
// the few parts it needs, each a script file (browsers refuse to fetch a
// file from disk, but load a script), and search.js, which every page names.
//
// - s-n-<ab>.js: every name that holds the two characters <ab> (letters
//   and digits lower-cased, anything else "_"), with the file's number;
// - s-w-<ab>.js: every description word that begins with <ab>, with its
//   file's number;
// - s-r-<k>.js: the files numbered from 1000 k on: name, area, the area
//   page that lists it, and the description's first line.
//
// A name matches a query word anywhere in it, a description at a word's
// start. The parts are written at the end from sorted runs on scratch
// files (new_file_runs.h), so memory does not grow with the files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "lists/new_file_runs.h"

namespace parvel {

// What the index writes to the site: begin a file, write bytes to it.
struct SiteFileWriter {
  std::function<void(std::string_view name)> Start;
  std::function<void(std::string_view bytes)> Write;
};

// The search script itself.
std::string_view SearchScript();

class SiteSearchIndex {
 public:
  SiteSearchIndex(Host& host, std::string beside_dos_path, std::size_t run_bytes = kNewRunBytes,
                  std::size_t most_runs = kNewRunsOpen);

  // The next listed file: its name and description (CP437, lines joined
  // by LF), its area and the page of the area that lists it.
  void Add(std::string_view name, std::string_view description, std::string_view area_name,
           std::string_view page);
  void WriteParts(const SiteFileWriter& site);

 private:
  void AddPosting(char kind, char first, char second, std::string_view text);

  NewFileRuns postings_;  // by part, then by file
  NewFileRuns records_;   // by file
  std::uint64_t files_ = 0;
  std::string text_;
  std::string seen_;  // the parts the file in hand has been posted to
};

}  // namespace parvel
