// A list written in UTF-8 (CHARSET UTF-8): every line is the CP437 line,
// character for character, converted as it is written; the list beneath
// is written, committed and put back as any other.
#pragma once

#include <memory>

#include "host/host.h"

namespace parvel {

std::unique_ptr<ListFile> MakeUtf8ListFile(std::unique_ptr<ListFile> list);

}  // namespace parvel
