#include "host/terminal_query.h"

#include <termios.h>

namespace parvel {

bool EchoesControlCharacters(int fd) {
#ifdef ECHOCTL
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return false;
  return (settings.c_lflag & ECHO) != 0 && (settings.c_lflag & ECHOCTL) != 0;
#else
  (void)fd;
  return false;
#endif
}

}  // namespace parvel
