// A list written in UTF-8 (CHARSET UTF-8): every line is the CP437 line,
// character for character, converted as it is written; the list beneath
// is written, committed and put back as any other.
#pragma once

#include <cstddef>
#include <memory>

#include "host/host.h"

namespace parvel {

std::unique_ptr<ListFile> MakeUtf8ListFile(std::unique_ptr<ListFile> list);

// The CP437 lines such a list holds before it converts them, all at once.
inline constexpr std::size_t kUtf8HeldBytes = 16 * 1024;

}  // namespace parvel
