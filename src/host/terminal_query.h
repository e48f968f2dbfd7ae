// What a terminal says about itself.
#pragma once

namespace parvel {

// The number of columns of the terminal on `fd`; 0 when it is no terminal or
// does not know.
unsigned TerminalWidth(int fd);

// True when the terminal on `fd` echoes typed control characters as "^C"
// (ECHO and ECHOCTL), so that a keyboard break is already on the screen.
bool EchoesControlCharacters(int fd);

}  // namespace parvel
