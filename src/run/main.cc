// parvel: writes the file lists of a BBS.
#include <cstdio>
#include <cstring>

#include "host/posix_host.h"
#include "run/run_sequence.h"

namespace {

constexpr const char* kUsage =
    "Usage: parvel [--help | --version]\n"
    "\n"
    "Writes two file lists of a BBS for its callers to download: every file of\n"
    "every file area that the configured caller may see (ALLFILES.LST), and the\n"
    "files that arrived in the last days (NEWFILES.LST).\n"
    "\n"
    "Reads CONFIG.RA, FGROUPS.RA and FILES.RA from the current directory or the\n"
    "BBS home directory, the file base FDB<n>.HDR and FDB<n>.TXT, and, from the\n"
    "current directory, the optional settings file PARVEL.CFG and the optional\n"
    "templates HEADER.TXT, FOOTER.TXT, AHEADER.TXT and AFOOTER.TXT.\n"
    "\n"
    "Environment:\n"
    "  RA                  the BBS home directory; several may be separated by ';'\n"
    "  PARVEL_DRIVE_<L>    the host directory that stands for DOS drive L:\n"
    "                      (PARVEL_DRIVE_C=/srv/bbs/c makes C:\\RA /srv/bbs/c/RA)\n"
    "  NO_COLOR            when set and not empty, no colours on the terminal\n"
    "  PARVEL_TODAY        a fixed date YYYY-MM-DD (1980-2099) to use as today\n"
    "                      instead of the system clock's; others are ignored\n"
    "  PARVEL_TEST_PAUSE_MS\n"
    "                      for tests only: the longest pause in milliseconds (the\n"
    "                      fatal stop's beep and 2.5 s pause); unset, no limit\n"
    "\n"
    "Exit codes:\n"
    "  0    both lists written\n"
    "  1    a BBS file cannot be found or opened (nothing written)\n"
    "  2-203  a file operation failed (the DOS error number; 100 a damaged\n"
    "       record file, 101 disk full, 203 out of memory); earlier lists stay\n"
    "  255  interrupted\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("parvel 0.1\n", stdout);
      return 0;
    }
  }
  // Every other argument is ignored.
  auto host = parvel::MakePosixHost();
  return parvel::RunParvel(*host);
}
