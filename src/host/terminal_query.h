// What a terminal says about itself.
#pragma once

namespace parvel {

// True when the terminal on `fd` echoes typed control characters as "^C"
// (ECHO and ECHOCTL), so that a keyboard break is already on the screen.
bool EchoesControlCharacters(int fd);

}  // namespace parvel
