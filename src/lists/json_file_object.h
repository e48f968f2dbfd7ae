// A file as the JSON outputs write it (the document, the lines): one
// object, its fields in one order, its description lines as the lists
// show them. Both outputs build their files here, so that they agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/composed_line.h"
#include "core/number_text.h"
#include "core/records.h"
#include "lists/listing_observer.h"
#include "lists/web_text.h"

namespace parvel {

// A key as the JSON outputs write it, `"key":`, made when the program is
// compiled: a key is always a word of the program's, and every file writes
// some fifteen of them. It is put with one copy of all its room.
class JsonKey {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): a key is written as its word
  consteval JsonKey(const char* key) {
    text_[size_++] = '"';
    while (*key != '\0') text_[size_++] = *key++;
    text_[size_++] = '"';
    text_[size_++] = ':';
  }
  // Puts the key at `out`, which has room for all of kRoom, and returns
  // its end.
  char* Put(char* out) const {
    std::memcpy(out, text_, sizeof text_);
    return out + size_;
  }
  static constexpr std::size_t kRoom = 32;

 private:
  char text_[kRoom] = {};
  std::size_t size_ = 0;
};

// Each puts `"key":value,` at `out` and returns its end: an object's last
// field replaces the comma. A field of a number, a truth, null, a stamp or
// a word of the program's needs the room of kJsonFieldMost (the key's, and
// at most 24 more: a stamp in its quotes is 21 bytes, a number 20); one of
// a text JsonTextFieldMost.
inline constexpr std::size_t kJsonFieldMost = JsonKey::kRoom + 24;
constexpr std::size_t JsonTextFieldMost(std::size_t cp437_size) {
  return JsonKey::kRoom + JsonStringMost(cp437_size) + 1;
}
// Inline, so that a key that is a constant of the program's data (as
// every key of a file's fields is) is copied from there: a key made at the
// call is built on the stack in pieces and read back whole, which costs
// more than all the rest of the field.
inline char* PutJsonNumber(char* out, const JsonKey& key, std::int64_t value) {
  out = PutNumberText(key.Put(out), value);
  *out++ = ',';
  return out;
}
inline char* PutJsonBool(char* out, const JsonKey& key, bool value) {
  out = key.Put(out);
  std::memcpy(out, value ? "true," : "false,", 6);
  return out + (value ? 5 : 6);
}
inline char* PutJsonText(char* out, const JsonKey& key, std::string_view cp437) {
  out = PutJsonString(cp437, key.Put(out));
  *out++ = ',';
  return out;
}
inline char* PutJsonNull(char* out, const JsonKey& key) { return PutText(key.Put(out), "null,"); }

// The same, each at the end of `line`.
void AppendJsonKey(ComposedLine& line, const JsonKey& key);
void AppendJsonNumber(ComposedLine& line, const JsonKey& key, std::int64_t value);
void AppendJsonBool(ComposedLine& line, const JsonKey& key, bool value);
void AppendJsonText(ComposedLine& line, const JsonKey& key, std::string_view cp437);
void AppendJsonNull(ComposedLine& line, const JsonKey& key);

// The size a file can have. The record holds a signed value, which the
// lists show as it is; a negative one is no size of any file, so the JSON
// says it has none rather than carry a size that cannot be.
std::optional<std::int32_t> JsonFileSize(const FileHeaderRecord& header);

// The fields of `record` from its name to the opening of its description
// ("description":[), which the lines of a JsonDescription fill.
void AppendJsonFileFields(ComposedLine& line, const ListedRecord& record);
// The room AppendJsonFileFields makes for them.
std::size_t JsonFileFieldsMost(const ListedRecord& record);

// The description lines of one file, as the elements of its array.
class JsonDescription {
 public:
  // Before the first line of a file.
  void Start() {
    lines_ = 0;
    empty_first_line_ = false;
  }
  void Add(std::string_view line, ComposedLine& out);

 private:
  std::size_t lines_ = 0;
  bool empty_first_line_ = false;  // held back, see Add
};

}  // namespace parvel
