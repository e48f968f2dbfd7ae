/*
 * Runs a program with a pseudo-terminal as its standard output and records the bytes that arrive
 * at the other end. The terminal is opened and made raw first, then the child is forked onto it,
 * and the parent reads until the program's side closes. A failure before the fork returns the
 * untouched result, with Started false.
 */
#include "support/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <regex>

namespace parvel::testing {

TerminalRun RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                          std::map<std::string, std::string> environment,
                          const std::string& directory) {
  TerminalRun run;
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
    if (terminal >= 0) close(terminal);
    return run;
  }
  const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios settings{};
  if (screen < 0 || tcgetattr(screen, &settings) != 0) {
    close(terminal);
    if (screen >= 0) close(screen);
    return run;
  }
  // Raw mode turns off output processing, which could otherwise turn "\n" into "\r\n" on the way
  // to Shown.
  cfmakeraw(&settings);
  tcsetattr(screen, TCSANOW, &settings);
  // emplace leaves an existing entry alone, so the caller's own TERM or PATH wins.
  environment.emplace("TERM", "xterm");
  environment.emplace("PATH", "/usr/bin:/bin");
  std::vector<std::string> texts;
  for (const auto& [name, value] : environment) texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& text : texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(screen, 1);
    dup2(null_fd, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent's copy must go, or the read below would not see the program close its side.
  close(screen);
  run.Started = child > 0;
  char chunk[4096];
  // Ten seconds without output end the loop as well.
  for (pollfd ready{terminal, POLLIN, 0}; poll(&ready, 1, 10000) > 0;) {
    const ssize_t got = read(terminal, chunk, sizeof chunk);
    if (got <= 0) break;  // EIO once the program has closed its side
    run.Shown.append(chunk, static_cast<std::size_t>(got));
  }
  close(terminal);
  int status = 0;
  // After death by a signal ExitCode stays -1.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.ExitCode = WEXITSTATUS(status);
  }
  return run;
}

bool HoldsSgr(const std::string& bytes) {
  return std::regex_search(bytes, std::regex("\x1b\\[[0-9;]*m"));
}

}  // namespace parvel::testing
