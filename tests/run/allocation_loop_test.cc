// Every allocation of a run, failed one at a time: the run ends with 203 and
// everything as it was, or completes with the lists of a run that lacked
// nothing; memory that runs out while a directory is synced, every output
// in place, leaves the sync unconfirmed (74).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "representative_run.h"
#include "run/run_sequence.h"

namespace {

// The test program's own operator new counts every allocation; armed, the
// allocation that brings the countdown to 0 throws instead, once.
long allocations_made = 0;
long allocations_until_failure = 0;  // 0: disarmed

void* Allocate(std::size_t size) {
  if (allocations_until_failure > 0 && --allocations_until_failure == 0) throw std::bad_alloc();
  ++allocations_made;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace parvel {
namespace {

using testing::FakeHost;

struct AllocationRun {
  int ExitCode = -1;
  std::string Thrown;
  std::map<std::string, std::string> Files;
  int Operations = 0;  // file operations made
};

// The run with allocation `nth` failing (none when `nth` is 0); only the
// run itself is armed, not the making of its host.
AllocationRun RunFailingAllocation(const std::map<std::string, std::string>& files, long nth) {
  FakeHost host;
  testing::SetUpRepresentativeHost(host, files);
  AllocationRun run;
  allocations_until_failure = nth;
  try {
    run.ExitCode = RunParvel(host);
  } catch (const std::exception& thrown) {
    run.Thrown = thrown.what();
  } catch (...) {
    run.Thrown = "something that is no exception";
  }
  allocations_until_failure = 0;
  run.Files = host.Files();
  run.Operations = host.OperationCount();
  return run;
}

// How many allocations `step` makes through the operator new above.
template <class Step>
long AllocationsOf(Step step) {
  const long before = allocations_made;
  step();
  return allocations_made - before;
}

// The representative run, and the same with every added output (true).
class AllocationLoop : public ::testing::TestWithParam<bool> {};

TEST_P(AllocationLoop, EveryFailedAllocationEndsWith203OrAWholeRun) {
  if (AllocationsOf([] { ::operator delete(::operator new(16)); }) != 1) {
    GTEST_SKIP() << "this build does not let the test program replace operator new";
  }
  const std::map<std::string, std::string> files =
      GetParam() ? testing::RepresentativeFilesWithOutputs() : testing::RepresentativeFiles();
  AllocationRun clean;
  const long allocations = AllocationsOf([&] { clean = RunFailingAllocation(files, 0); });
  ASSERT_EQ(clean.ExitCode, 0);
  ASSERT_GT(allocations, 0);
  std::vector<std::string> violations;
  for (long nth = 1; nth <= allocations; ++nth) {
    const AllocationRun run = RunFailingAllocation(files, nth);
    std::string violation;
    if (!run.Thrown.empty()) {
      violation = "RunParvel threw: " + run.Thrown;
    } else if (run.ExitCode == 203) {
      if (run.Files != files) violation = "ended with 203 but changed the files";
    } else if (run.ExitCode == 0 || run.ExitCode == 74) {
      if (run.Files != clean.Files) {
        violation = "ended with " + std::to_string(run.ExitCode) + " but wrote other lists";
      }
    } else {
      violation = "ended with " + std::to_string(run.ExitCode);
    }
    if (!violation.empty()) {
      violations.push_back("allocation " + std::to_string(nth) + ": " + violation);
    }
  }
  for (std::size_t i = 0; i < violations.size() && i < 20; ++i) ADD_FAILURE() << violations[i];
  EXPECT_EQ(violations.size(), 0u) << "of " << allocations << " allocations";
}

INSTANTIATE_TEST_SUITE_P(ListsAlone, AllocationLoop, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(WithEveryOutput, AllocationLoop, ::testing::Values(true));

}  // namespace
}  // namespace parvel
