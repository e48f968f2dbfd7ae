// The floor of the benchmark: the input and output that a run of the lister
// on a file base cannot avoid, and nothing else. Run in the BBS home, it
//   - reads every input file once, in the lister's order, into one buffer:
//     CONFIG.RA, FGROUPS.RA, FILES.RA, then for each area its
//     FILES/HDR/FDB<n>.HDR and FILES/TXT/FDB<n>.TXT (one that is missing is
//     passed over): every area of FILES.RA, or those that the lister lists,
//     from a file of their numbers;
//   - writes as many new files as it is given sizes, FLOOR<i>.OUT, each
//     first under a temporary name beside it, starting the write-out of
//     every MiB as it goes (sync_file_range), as the lister writes its
//     lists;
//   - syncs them, renames each over the one of the run before, whose blocks
//     are freed as the lister's earlier lists are, and syncs the directory.
//
// usage: floor [--areas FILE] SIZE...   the bytes of each output, e.g. those
//                                       of the lists; FILE: area numbers,
//                                       one a line, in the lister's order
//        floor [--areas FILE] --evict   drops the input files from the page
//                                       cache instead
//
// The benchmark compiles it alone, with the C++ runtime linked in as the
// lister has it: g++ -std=c++20 -O2 -static-libstdc++ -static-libgcc.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::uint64_t kWriteBackStep = 1024 * 1024;
constexpr std::size_t kAreaRecordSize = 168;  // of FILES.RA

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

// Reads the whole file into `buffer`, one block over the next; the bytes it
// held, or -1 when there is no such file.
std::int64_t ReadWhole(const std::string& path, char* buffer) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return -1;
    Fail("cannot open " + path);
  }
  std::int64_t total = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer, kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("cannot read " + path);
    if (got == 0) break;
    total += got;
  }
  close(fd);
  return total;
}

// Drops the file's pages from the page cache (they must be clean: synced);
// its length, or -1 when there is no such file.
std::int64_t Evict(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const off_t length = lseek(fd, 0, SEEK_END);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
  return length;
}

// Hands every input file to `take`, in the lister's order; `take` gives
// back its length, or -1 where it is missing. `areas`: the numbers of the
// areas to read, or empty for every area of FILES.RA.
template <class Take>
void ForEachInput(std::vector<std::uint64_t> areas, Take take) {
  take("CONFIG.RA");
  take("FGROUPS.RA");
  const std::int64_t areas_bytes = take("FILES.RA");
  if (areas_bytes < 0) {
    errno = ENOENT;
    Fail("cannot open FILES.RA");
  }
  if (areas.empty()) {
    for (std::uint64_t n = 1; n <= static_cast<std::uint64_t>(areas_bytes) / kAreaRecordSize; ++n) {
      areas.push_back(n);
    }
  }
  for (std::uint64_t n : areas) {
    const std::string number = std::to_string(n);
    take("FILES/HDR/FDB" + number + ".HDR");
    take("FILES/TXT/FDB" + number + ".TXT");
  }
}

bool ParseNumber(std::string_view text, std::uint64_t* number) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *number);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::uint64_t> ReadAreas(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) Fail(std::string("cannot open ") + path);
  std::vector<std::uint64_t> areas;
  char line[32];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    std::string_view text(line);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::uint64_t number = 0;
    if (!ParseNumber(text, &number) || number == 0) {
      std::fprintf(stderr, "floor: %s: not an area number: %s\n", path, line);
      std::exit(2);
    }
    areas.push_back(number);
  }
  std::fclose(file);
  return areas;
}

struct Output {
  std::string Path;
  std::string Temporary;
  int Fd = -1;
};

void WriteAll(const Output& output, std::uint64_t size, const char* buffer) {
  std::uint64_t written = 0, write_back_from = 0;
  while (written < size) {
    const std::size_t step =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, size - written));
    const ssize_t put = write(output.Fd, buffer, step);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) Fail("cannot write " + output.Temporary);
    written += static_cast<std::uint64_t>(put);
    if (written - write_back_from >= kWriteBackStep) {
      sync_file_range(output.Fd, static_cast<off_t>(write_back_from),
                      static_cast<off_t>(written - write_back_from), SYNC_FILE_RANGE_WRITE);
      write_back_from = written;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char> buffer(kBufferSize);
  int next = 1;
  std::vector<std::uint64_t> areas;
  if (argc > next + 1 && std::string_view(argv[next]) == "--areas") {
    areas = ReadAreas(argv[next + 1]);
    next += 2;
  }
  if (argc == next + 1 && std::string_view(argv[next]) == "--evict") {
    ForEachInput(areas, Evict);
    return 0;
  }
  std::vector<std::uint64_t> sizes;
  for (int i = next; i < argc; ++i) {
    std::uint64_t size = 0;
    if (!ParseNumber(argv[i], &size)) {
      std::fprintf(stderr, "usage: floor [--areas FILE] SIZE... | floor [--areas FILE] --evict\n");
      return 2;
    }
    sizes.push_back(size);
  }
  ForEachInput(areas, [&](const std::string& path) { return ReadWhole(path, buffer.data()); });
  std::vector<Output> outputs(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    Output& output = outputs[i];
    output.Path = "FLOOR" + std::to_string(i + 1) + ".OUT";
    std::string name = output.Path + ".XXXXXX";
    output.Fd = mkostemp(name.data(), O_CLOEXEC);
    if (output.Fd < 0) Fail("cannot make a file beside " + output.Path);
    output.Temporary = name;
    WriteAll(output, sizes[i], buffer.data());
  }
  for (Output& output : outputs) {
    if (fsync(output.Fd) != 0) Fail("cannot sync " + output.Temporary);
    if (close(output.Fd) != 0) Fail("cannot close " + output.Temporary);
  }
  for (const Output& output : outputs) {
    if (rename(output.Temporary.c_str(), output.Path.c_str()) != 0) {
      Fail("cannot rename " + output.Temporary);
    }
  }
  const int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0 || fsync(directory) != 0) Fail("cannot sync the directory");
  close(directory);
  return 0;
}
