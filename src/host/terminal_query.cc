/*
 * Asks the terminal driver about a descriptor; a failed query gives 0 or false.
 */
#include "host/terminal_query.h"

#include <sys/ioctl.h>
#include <termios.h>

namespace parvel {

unsigned TerminalWidth(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

bool EchoesControlCharacters(int fd) {
#ifdef ECHOCTL
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return false;
  // Both flags are needed: ECHOCTL has no effect while ECHO is off.
  return (settings.c_lflag & ECHO) != 0 && (settings.c_lflag & ECHOCTL) != 0;
#else
  (void)fd;
  return false;
#endif
}

}  // namespace parvel
