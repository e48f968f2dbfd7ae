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

// A key as the JSON outputs write it, `"key":`, made when the program is
// compiled: a key is always a word of the program's, and every file writes
// some fifteen of them.
class JsonKey {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): a key is written as its word
  consteval JsonKey(const char* key) {
    text_[size_++] = '"';
    while (*key != '\0') text_[size_++] = *key++;
    text_[size_++] = '"';
    text_[size_++] = ':';
  }
  std::string_view Text() const { return {text_, size_}; }

 private:
  char text_[32] = {};
  std::size_t size_ = 0;
};

// Each appends `"key":value,`: an object's last field replaces the comma.
inline void AppendJsonKey(std::string& out, JsonKey key) { out.append(key.Text()); }
void AppendJsonNumber(std::string& out, JsonKey key, std::int64_t value);
void AppendJsonBool(std::string& out, JsonKey key, bool value);
void AppendJsonText(std::string& out, JsonKey key, std::string_view cp437);
void AppendJsonNull(std::string& out, JsonKey key);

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
