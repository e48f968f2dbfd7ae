// A line of an output composed in place. The added outputs write some
// fifteen fields for each of a million files: each part makes room once
// for the most bytes it can take (Room), writes them at a cursor without a
// check a byte, and keeps what it wrote (Keep). The bytes past the line's
// end are room, never part of it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace parvel {

// Puts `text` at `out`, in room made for it; returns its end. A word of
// the program's is copied as the constant it is.
inline char* PutText(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

class ComposedLine {
 public:
  // Room for `most` bytes at the line's end, good until the next call that
  // changes the line.
  char* Room(std::size_t most) {
    if (most > capacity_ - size_) Widen(most);
    return bytes_.get() + size_;
  }
  // The line ends at `end`, which lies in the room last made.
  void Keep(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }

  void Append(std::string_view text) { Keep(PutText(Room(text.size()), text)); }
  void Push(char c) {
    *Room(1) = c;
    ++size_;
  }
  void Assign(std::string_view text) {
    size_ = 0;
    Append(text);
  }
  void Clear() { size_ = 0; }
  // The last byte, which an object's last field turns from a comma to its
  // closing brace; the line is not empty.
  char& Last() { return bytes_[size_ - 1]; }
  void DropLast() { --size_; }

  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  std::string_view Text() const { return {bytes_.get(), size_}; }

 private:
  // Room for `most` bytes past the line, the bytes kept; the capacity at
  // least doubles, so that a line grown a field at a time is copied seldom.
  void Widen(std::size_t most) {
    std::size_t capacity = capacity_ < 256 ? 256 : capacity_ * 2;
    while (capacity - size_ < most) capacity *= 2;
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace parvel
