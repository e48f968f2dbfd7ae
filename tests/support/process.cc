/*
 * Starts a program in a forked child, collects what it writes to its two output streams and turns
 * its end into one exit code. The public functions differ only in the ChildSetting they hand to
 * Run. Run prepares the argument and environment arrays, forks, lets the child set itself up and
 * exec, then reads both pipes to their end before it waits for the child. Reading comes first
 * because a child blocked on a full pipe would not exit.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "support/child_process.h"

namespace parvel::testing {
namespace {

// What the child becomes before it runs the program.
struct ChildSetting {
  bool WithoutRoot = false;
  // RLIM_INFINITY stands for no request: the child then keeps the limit it inherited.
  rlim_t FileSizeLimit = RLIM_INFINITY;
};

ProcessResult Run(const std::string& program, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& environment,
                  const std::string& directory, const ChildSetting& setting) {
  // The pointer arrays refer into these strings, so they are filled only once the string vector is
  // complete: a later push_back could move the strings and leave the pointers dangling.
  std::vector<std::string> env_texts;
  bool has_path = false;
  for (const auto& [name, value] : environment) {
    env_texts.push_back(name + "=" + value);
    if (name == "PATH") has_path = true;
  }
  if (!has_path) env_texts.push_back("PATH=/usr/bin:/bin");
  std::vector<char*> envp;
  for (std::string& text : env_texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> args_texts{program};
  args_texts.insert(args_texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : args_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  int error_fds[2];
  if (pipe(pipe_fds) != 0 || pipe(error_fds) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(pipe_fds[1], 1);
    dup2(error_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    close(error_fds[0]);
    close(error_fds[1]);
    // Setup failures exit with 124 to 127, which reach the caller as ExitCode. The privileges go
    // first, so the directory and the program must be within reach of the reduced user.
    if (setting.WithoutRoot && !DropRootPrivileges()) _exit(125);
    const rlimit file_size{setting.FileSizeLimit, setting.FileSizeLimit};
    if (setting.FileSizeLimit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &file_size) != 0) {
      _exit(124);
    }
    if (chdir(directory.c_str()) != 0) _exit(126);
    // A relative program path is resolved from `directory`, since chdir has already happened.
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of that stream and the loop
  // below would not finish.
  close(pipe_fds[1]);
  close(error_fds[1]);
  ProcessResult result;
  char buffer[65536];
  // Both pipes are drained together, so that neither can fill and stall the child.
  pollfd streams[2] = {{pipe_fds[0], POLLIN, 0}, {error_fds[0], POLLIN, 0}};
  std::string* texts[2] = {&result.Output, &result.Error};
  int open_streams = 2;
  while (open_streams > 0) {
    if (poll(streams, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        close(streams[i].fd);
        // poll skips negative descriptors and reports no events for them, so a finished stream
        // drops out while the other goes on.
        streams[i].fd = -1;
        --open_streams;
        continue;
      }
      texts[i]->append(buffer, static_cast<std::size_t>(got));
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program killed by a signal is reported as a shell does it: SIGKILL, number 9, gives 137.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         const std::string& directory) {
  return Run(program, arguments, environment, directory, {});
}

ProcessResult RunProgramWithoutRoot(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::map<std::string, std::string>& environment,
                                    const std::string& directory) {
  return Run(program, arguments, environment, directory, {.WithoutRoot = true});
}

ProcessResult RunProgramWithFileSizeLimit(const std::string& program,
                                          const std::vector<std::string>& arguments,
                                          const std::map<std::string, std::string>& environment,
                                          const std::string& directory, std::uint64_t bytes) {
  return Run(program, arguments, environment, directory,
             {.FileSizeLimit = static_cast<rlim_t>(bytes)});
}

}  // namespace parvel::testing
