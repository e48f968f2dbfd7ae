// A file as the JSON outputs write it (the document, the lines): one
// object, its fields in one order, its description lines as the lists
// show them. Both outputs build their files here, so that they agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.h"
#include "lists/listing_observer.h"

namespace parvel {

// Each appends `"key":value,`: an object's last field replaces the comma.
void AppendJsonKey(std::string& out, std::string_view key);
void AppendJsonNumber(std::string& out, std::string_view key, std::int64_t value);
void AppendJsonBool(std::string& out, std::string_view key, bool value);
void AppendJsonText(std::string& out, std::string_view key, std::string_view cp437);
void AppendJsonNull(std::string& out, std::string_view key);

// The size a file can have. The record holds a signed value, which the
// lists show as it is; a negative one is no size of any file, so the JSON
// says it has none rather than carry a size that cannot be.
std::optional<std::int32_t> JsonFileSize(const FileHeaderRecord& header);

// The fields of `record` from its name to the opening of its description
// ("description":[), which the lines of a JsonDescription fill.
void AppendJsonFileFields(std::string& out, const ListedRecord& record);

// The description lines of one file, as the elements of its array.
class JsonDescription {
 public:
  // Before the first line of a file.
  void Start() {
    lines_ = 0;
    empty_first_line_ = false;
  }
  void Add(std::string_view line, std::string& out);

 private:
  std::size_t lines_ = 0;
  bool empty_first_line_ = false;  // held back, see Add
};

}  // namespace parvel
