/*
 * Holds the texts that --help and --version print, as string literals joined at compile time. Each
 * function returns a view of static storage, so the result stays valid for the whole process and
 * costs no allocation. The caller writes it as it stands and makes the exit code from whether that
 * write succeeded: 0 or 1.
 */
#include "run/usage_text.h"

// The version comes from the project version in CMakeLists.txt; the banner's
// title is the program's own text and does not follow it.
#ifndef PARVEL_VERSION
#error "PARVEL_VERSION is set by the build from the project version"
#endif

namespace parvel {

// The numbers in this text are copies and do not follow the code: 600 repeats kDefaultWaitSeconds,
// and 64 and 203 repeat the exit codes in main.cc. A change to one of those constants, or to what
// an exit code means, has to be made here by hand as well.
std::string_view UsageText() {
  // One literal in many pieces: each piece needs its own "\n", or the next one runs on in the same
  // output line. Option descriptions start after 23 characters and exit code descriptions after
  // 11; an entry too long for that, such as "-C DIR, --directory=DIR", has its description on the
  // next line. A doubled backslash prints as one. PARVEL_BUG_ADDRESS is joined in the same way, so
  // it must expand to a string literal, quotes included.
  return "Usage: parvel [-q] [-C DIR] [--check | --strict] [--wait=SECONDS | --no-wait]\n"
         "       parvel --help | --version\n"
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
         "Options:\n"
         "  -h, --help           show this text and exit\n"
         "  -V, --version        show the version and the licence and exit\n"
         "  -q, --quiet          write nothing on standard output, no beep, no pause;\n"
         "                       problems are still reported on standard error\n"
         "  -C DIR, --directory=DIR\n"
         "                       work in DIR, as if started there\n"
         "      --check          run the run's steps writing nothing, and report what\n"
         "                       needs attention and what the run decides; with -q,\n"
         "                       only what needs attention, on standard error\n"
         "      --strict         any warning (a settings note, a file passed over)\n"
         "                       ends the run with 1 before anything is replaced\n"
         "      --wait=SECONDS   wait at most SECONDS (600 unless given) for another run\n"
         "                       that is writing the same outputs, then end with 75\n"
         "      --no-wait        do not wait: --wait=0\n"
         "\n"
         "Environment:\n"
         "  RA                   the BBS home directory; several may be separated by ';'\n"
         "  PARVEL_DRIVE_<L>     the host directory that stands for DOS drive L:\n"
         "                       (PARVEL_DRIVE_C=/srv/bbs/c makes C:\\RA /srv/bbs/c/RA)\n"
         "  NO_COLOR             when set and not empty, no colours on the terminal\n"
         "  PARVEL_TODAY         a fixed date YYYY-MM-DD (1980-2099) to use as today\n"
         "                       instead of the system clock's; others are ignored\n"
         "  PARVEL_TEST_PAUSE_MS for tests only: the longest pause in milliseconds (the\n"
         "                       fatal stop's beep and 2.5 s pause); unset, no limit\n"
         "  LC_ALL, LC_TIME, LC_CTYPE, LANG\n"
         "                       the locale: the date order of the code @D (LC_TIME),\n"
         "                       a UTF-8 or a plain ASCII console (LC_CTYPE)\n"
         "\n"
         "Exit codes:\n"
         "  0        both lists written; --help, --version; --check found nothing\n"
         "           that needs attention\n"
         "  1        a fatal stop: a BBS file not found or not accessible, a settings\n"
         "           file that cannot be opened, a missing header directory, a list\n"
         "           path refused, a -C directory that cannot be entered; with\n"
         "           --strict, a warning; nothing written. --check: something\n"
         "           needs attention\n"
         "  2-18, 100-162, 203\n"
         "           a run-time error (\"Runtime error NNN at ...\"): 2 file not\n"
         "           found, 3 path not found, 5 access denied, 100 a damaged record\n"
         "           file, 101 disk full, 162 an I/O error, 203 out of memory; the\n"
         "           earlier lists stay\n"
         "  64       a usage error; nothing read or written\n"
         "  74       the lists were put in place, but the disk did not confirm them,\n"
         "           or a failed commit left them mixed (standard error says which):\n"
         "           run again\n"
         "  75       another run held the outputs past --wait; nothing written\n"
         "  255      a break (SIGINT, SIGQUIT, SIGTERM, SIGHUP); the earlier lists stay\n"
         "\n"
         "The settings, the templates and examples of use: man parvel.\n"
         "Report problems to <" PARVEL_BUG_ADDRESS ">.\n";
}

// Printed only when --help is absent, since the start-up tests Help first. It needs no settings
// and no BBS files: the options are parsed, this is written and the program ends before any
// directory is entered.
std::string_view VersionText() {
  // PARVEL_VERSION has to be a quoted string for this joining to compile; a bare number would pass
  // the #ifndef above and fail here. The name and the version stand alone on the first line.
  return "parvel " PARVEL_VERSION "\n"
         "Copyright (C) 2026 The Parvel developers\n"
         "License MIT: see the file LICENSE. This is free software: you are free to\n"
         "change and redistribute it. There is NO WARRANTY, to the extent permitted\n"
         "by law.\n";
}

}  // namespace parvel
