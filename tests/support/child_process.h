// Running a piece of a test in a forked child, for what must not happen to
// the test program itself: a signal that may end it, privileges given up.
#pragma once

#include <functional>

namespace parvel::testing {

// How the child ended: the value `body` returned, or the signal that ended
// it (0 when none did).
struct ChildEnd {
  int ExitCode = -1;
  int Signal = 0;
};

// Runs `body` in a child process, which ends with `body`'s result (0 to 255)
// and nothing else of the test program's: no test results, no clean-up.
ChildEnd RunInChild(const std::function<int()>& body);

// The user and group nobody, whom a process that gives up root's privileges
// becomes.
inline constexpr unsigned kNobody = 65534;

// Gives up root's privileges for good (becomes nobody); true when the
// process is not root or no longer is.
bool DropRootPrivileges();

}  // namespace parvel::testing
