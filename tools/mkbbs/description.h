// The readable description of a BBS that mkbbs turns into its files; the
// format is documented in README.md beside this file.
#pragma once

#include <istream>
#include <string>

#include "mkbbs/bbs_writer.h"

namespace parvel::mkbbs {

// Reads a whole description into `*bbs`. On bad input returns false and sets
// `*error` to "line N: what is wrong"; `*bbs` is then incomplete.
bool ParseDescription(std::istream& in, BbsPlan* bbs, std::string* error);

}  // namespace parvel::mkbbs
