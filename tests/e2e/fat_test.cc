// The lists on an exFAT file system, mounted through FUSE (exfat-fuse, on
// a loop device over an image file): no hard links, no exchange of two
// names, no unnamed files, no permission bits. A run still replaces the
// lists, puts the earlier ones back when it fails, and leaves nothing that
// a later run does not remove. Skipped where the tools, loop devices or
// FUSE are missing (a container without /dev/fuse).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "e2e/e2e_support.h"

namespace parvel::testing {
namespace {

namespace fs = std::filesystem;

// A program on PATH or in the system's directories, which PATH may lack.
std::string FindTool(const std::string& name) {
  std::string found = FindOnPath(name);
  for (const char* directory : {"/usr/sbin/", "/sbin/", "/usr/bin/"}) {
    if (found.empty() && access((directory + name).c_str(), X_OK) == 0) found = directory + name;
  }
  return found;
}

bool IsMountPoint(const std::string& path) {
  struct stat inside {};
  struct stat above {};
  return stat(path.c_str(), &inside) == 0 &&
         stat(fs::path(path).parent_path().c_str(), &above) == 0 && inside.st_dev != above.st_dev;
}

class FatLists : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string mkfs = FindTool("mkfs.exfat");
    const std::string mount = FindTool("mount.exfat-fuse");
    fusermount_ = FindTool("fusermount");
    losetup_ = FindTool("losetup");
    if (mkfs.empty() || mount.empty() || fusermount_.empty() || losetup_.empty()) {
      GTEST_SKIP() << "mkfs.exfat (exfatprogs), mount.exfat-fuse (exfat-fuse), fusermount "
                      "or losetup is not installed";
    }
    const int fuse = open("/dev/fuse", O_RDWR);
    if (fuse < 0) GTEST_SKIP() << "no FUSE here: /dev/fuse cannot be opened";
    close(fuse);
    WriteSampleBbs(dir.path());
    const std::string image = images.path() + "/fat.img";
    {
      std::ofstream made(image, std::ios::binary);
      made.seekp((32 << 20) - 1);
      made.put('\0');
    }
    ProcessResult formatted = RunProgram(mkfs, {image}, {}, images.path());
    ASSERT_EQ(formatted.ExitCode, 0) << formatted.Error;
    // The driver takes a block device when it runs as root.
    ProcessResult loop = RunProgram(losetup_, {"-f", "--show", image}, {}, images.path());
    if (loop.ExitCode != 0) GTEST_SKIP() << "no loop device here: " << loop.Error;
    loop_ = loop.Output.substr(0, loop.Output.find('\n'));
    dir.MakeDirectory("FAT");
    ProcessResult mounted = RunProgram(mount, {loop_, fat_}, {}, images.path());
    for (int wait = 0; wait < 200 && !IsMountPoint(fat_); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!IsMountPoint(fat_)) GTEST_SKIP() << "exfat-fuse cannot mount here: " << mounted.Error;
    dir.Write("PARVEL.CFG", dir.Read("PARVEL.CFG") +
                                "\r\nALLFILES FAT\\ALLFILES.LST\r\nNEWFILES FAT\\NEWFILES.LST\r\n");
    ProcessResult first = Run();
    ASSERT_EQ(first.ExitCode, 0) << first.Error;
    new_all_ = ReadFileBytes(fat_ + "/ALLFILES.LST");
    new_new_ = ReadFileBytes(fat_ + "/NEWFILES.LST");
  }

  void TearDown() override {
    if (IsMountPoint(fat_)) RunProgram(fusermount_, {"-u", fat_}, {}, images.path());
    // Detached once the driver lets it go.
    if (!loop_.empty()) RunProgram(losetup_, {"-d", loop_}, {}, images.path());
  }

  ProcessResult Run(std::vector<std::string> strace_options = {}) {
    std::map<std::string, std::string> environment = {{"LC_ALL", "C"},
                                                      {"PARVEL_TEST_PAUSE_MS", "0"},
                                                      {"PARVEL_TODAY", "2026-12-22"},
                                                      {"RA", dir.path()}};
    if (strace_options.empty()) return RunProgram(PARVEL_BINARY, {}, environment, dir.path());
    std::vector<std::string> arguments = {"-f", "-qq", "-o", "/dev/null"};
    arguments.insert(arguments.end(), strace_options.begin(), strace_options.end());
    arguments.push_back(PARVEL_BINARY);
    return RunProgram(FindOnPath("strace"), arguments, environment, dir.path());
  }

  void PutEarlierLists() {
    WriteFileBytes(fat_ + "/ALLFILES.LST", "earlier all\r\n");
    WriteFileBytes(fat_ + "/NEWFILES.LST", "earlier new\r\n");
  }

  void ExpectEarlierLists() {
    EXPECT_EQ(ReadFileBytes(fat_ + "/ALLFILES.LST"), "earlier all\r\n");
    EXPECT_EQ(ReadFileBytes(fat_ + "/NEWFILES.LST"), "earlier new\r\n");
  }

  TempDir images;  // the image file, outside what it holds
  TempDir dir;
  const std::string fat_ = dir / "FAT";
  std::string fusermount_;
  std::string losetup_;
  std::string loop_;
  std::string new_all_;
  std::string new_new_;
};

TEST_F(FatLists, ARunReplacesTheListsAndLeavesNothing) {
  PutEarlierLists();
  ProcessResult run = Run();
  EXPECT_EQ(run.ExitCode, 0) << run.Error;
  EXPECT_EQ(run.Error, "");
  EXPECT_EQ(ReadFileBytes(fat_ + "/ALLFILES.LST"), new_all_);
  EXPECT_EQ(ReadFileBytes(fat_ + "/NEWFILES.LST"), new_new_);
  EXPECT_EQ(Temporaries(fat_), std::vector<std::string>());
}

// Without hard links the earlier list is renamed aside while the new one
// goes in: when the new-files list cannot follow, both earlier lists are
// back, and the diagnostic names that list and why.
TEST_F(FatLists, AFailedCommitPutsTheEarlierListsBack) {
  if (FindOnPath("strace").empty()) GTEST_SKIP() << "strace is not installed";
  // The sanitizers' leak check cannot run under ptrace.
  ProcessResult traced = Run({"-e", "trace=none"});
  if (traced.ExitCode != 0) GTEST_SKIP() << "strace cannot trace here: " << traced.Error;
  PutEarlierLists();
  // The renames: the all-files list aside, the new one in, the same for
  // the new-files list, whose new one fails.
  ProcessResult run = Run({"-e", "trace=renameat", "-e", "inject=renameat:error=EIO:when=4"});
  EXPECT_EQ(run.ExitCode, 162) << run.Error;
  EXPECT_NE(run.Error.find(fat_ + "/NEWFILES.LST: Input/output error"), std::string::npos)
      << run.Error;
  ExpectEarlierLists();
  EXPECT_EQ(Temporaries(fat_), std::vector<std::string>());
}

// The lists are named files here from the start: a file-size limit ends
// the run with 101 and removes them.
TEST_F(FatLists, AFileSizeLimitEndsWith101AndLeavesNoTemporary) {
  PutEarlierLists();
  ASSERT_GT(new_all_.size(), 2048u);
  ProcessResult run = RunProgramWithFileSizeLimit(
      PARVEL_BINARY, {}, {{"LC_ALL", "C"}, {"RA", dir.path()}, {"PARVEL_TEST_PAUSE_MS", "0"}},
      dir.path(), 2048);
  EXPECT_EQ(run.ExitCode, 101) << run.Error;
  EXPECT_NE(run.Error.find("File too large"), std::string::npos) << run.Error;
  ExpectEarlierLists();
  EXPECT_EQ(Temporaries(fat_), std::vector<std::string>());
}

// A killed run leaves its named temporaries (or, within the commit, an
// earlier list's second name); the next run removes them.
TEST_F(FatLists, WhatAKilledRunLeavesTheNextRunRemoves) {
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run().ExitCode, 0);
  const int took_us = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count());
  std::mt19937 random(11);
  std::uniform_int_distribution<int> delay_us(0, took_us);
  for (int attempt = 0; attempt < 10; ++attempt) {
    PutEarlierLists();
    const pid_t pid = fork();
    if (pid == 0) {
      const int null_fd = open("/dev/null", O_RDWR);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      const std::string ra = "RA=" + dir.path();
      char* envp[] = {const_cast<char*>(ra.c_str()), const_cast<char*>("LC_ALL=C"), nullptr};
      char* argv[] = {const_cast<char*>(PARVEL_BINARY), nullptr};
      execve(PARVEL_BINARY, argv, envp);
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string what = "attempt " + std::to_string(attempt);
    ProcessResult again = Run();
    EXPECT_EQ(again.ExitCode, 0) << what << again.Error;
    EXPECT_EQ(Temporaries(fat_), std::vector<std::string>()) << what;
  }
}

}  // namespace
}  // namespace parvel::testing
