// Every file operation of a run, failed one at a time: whatever fails, the
// run ends with the code that the failure calls for, and either both lists
// are new or everything is as it was.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/dos_error.h"
#include "representative_run.h"
#include "run/run_sequence.h"

namespace parvel {
namespace {

using testing::FakeHost;
using testing::FileOperation;
using testing::OperationNote;

struct FaultRun {
  int ExitCode = -1;
  std::string Thrown;  // what escaped RunParvel, if anything did
  std::map<std::string, std::string> Files;
  std::vector<std::string> Diagnostics;
  std::vector<OperationNote> Operations;
};

// The outputs of a run: the lists alone, or every added output too, on
// lists that can put their bytes back in place (files) or not (devices,
// where the web page's sections go through a scratch file).
struct RunOutputs {
  bool Added = false;
  bool CanRewrite = true;
};

// The run with operation `nth` failing with `error` (none when `nth` is 0).
FaultRun RunFailing(const std::map<std::string, std::string>& files, int nth, int error,
                    bool can_rewrite = true) {
  FakeHost host;
  testing::SetUpRepresentativeHost(host, files);
  host.ListsCanRewrite = can_rewrite;
  host.KeepOperationLog = true;
  if (nth > 0) host.FailOperation(nth, error);
  FaultRun run;
  try {
    run.ExitCode = RunParvel(host);
  } catch (const std::exception& thrown) {
    run.Thrown = thrown.what();
  } catch (...) {
    run.Thrown = "something that is no exception";
  }
  run.Files = host.Files();
  run.Diagnostics = host.Diagnostics;
  run.Operations = host.OperationLog;
  return run;
}

// The files whose open stops the run: the BBS's own and the settings file.
// Any other file that cannot be opened (a header or description file, a
// template) is passed over.
bool OpenFailureStopsTheRun(const std::string& key) {
  static const std::set<std::string> kStopping = {"C:\\RA\\CONFIG.RA", "C:\\RA\\FGROUPS.RA",
                                                  "C:\\RA\\FILES.RA", "PARVEL.CFG"};
  return kStopping.count(key) != 0;
}

bool IsOpen(FileOperation operation) {
  return operation == FileOperation::OpenRecordFile || operation == FileOperation::OpenByteFile;
}

// The representative run, and the same with every added output (true).
std::map<std::string, std::string> FilesOfTheRun(bool with_outputs) {
  return with_outputs ? testing::RepresentativeFilesWithOutputs()
                      : testing::RepresentativeFiles();
}

class FaultLoop : public ::testing::TestWithParam<RunOutputs> {
 protected:
  FaultLoop()
      : files(FilesOfTheRun(GetParam().Added)),
        clean(RunFailing(files, 0, 0, GetParam().CanRewrite)) {}

  // What is wrong with the run that fails operation `nth` with `error`;
  // empty when nothing is.
  std::string ViolationOf(int nth, int error) {
    const OperationNote& failed = clean.Operations[static_cast<std::size_t>(nth - 1)];
    const FaultRun run = RunFailing(files, nth, error, GetParam().CanRewrite);
    return Judge(failed, run, nth, error);
  }

  std::string Judge(const OperationNote& failed, const FaultRun& run, int nth, int error) {
    if (!run.Thrown.empty()) return "RunParvel threw: " + run.Thrown;
    if (run.Operations.size() < static_cast<std::size_t>(nth) ||
        run.Operations[static_cast<std::size_t>(nth - 1)].Operation != failed.Operation ||
        run.Operations[static_cast<std::size_t>(nth - 1)].Key != failed.Key) {
      return "the run went another way before the failure";
    }
    // An open that the run may do without passes the file over only when
    // it was denied; any other failure of it ends the run as a failed read.
    const bool stops = IsOpen(failed.Operation) && OpenFailureStopsTheRun(failed.Key);
    const bool passed_over = IsOpen(failed.Operation) && !stops && error == dos::kAccessDenied;
    const int expected = stops ? 1 : passed_over ? 0 : error;
    if (run.ExitCode != expected) {
      return "ended with " + std::to_string(run.ExitCode) + ", not " + std::to_string(expected);
    }
    if (!passed_over) {
      return run.Files == files ? "" : "ended with " + std::to_string(expected) +
                                           " but changed the files";
    }
    // Passed over: the lists of the run in which that open finds no file,
    // and a warning that names the file.
    if (run.Files != RunFailing(files, nth, dos::kFileNotFound, GetParam().CanRewrite).Files) {
      return "passed the file over but wrote other lists than a run without it";
    }
    for (const std::string& line : run.Diagnostics) {
      if (line.rfind("warning: ", 0) == 0 && line.find(failed.Key) != std::string::npos) return "";
    }
    return "passed the file over without a warning";
  }

  // Fails every operation of the run in turn with each error, and with 100
  // the record reads (a short record), and lists what went wrong.
  std::vector<std::string> Violations() {
    std::vector<std::string> found;
    for (int nth = 1; nth <= static_cast<int>(clean.Operations.size()); ++nth) {
      const OperationNote& failed = clean.Operations[static_cast<std::size_t>(nth - 1)];
      std::vector<int> errors = {dos::kAccessDenied, dos::kDiskFull, dos::kGeneralFailure};
      if (failed.Operation == FileOperation::ReadRecord) errors.push_back(dos::kShortRead);
      for (int error : errors) {
        std::string violation = ViolationOf(nth, error);
        if (!violation.empty()) {
          found.push_back("operation " + std::to_string(nth) + " (" +
                          std::string(OperationName(failed.Operation)) + " " + failed.Key +
                          ") failing with " + std::to_string(error) + ": " + violation);
        }
      }
    }
    return found;
  }

  std::map<std::string, std::string> files;
  FaultRun clean;
};

// The loop below is only as good as the run it fails: one that makes every
// kind of operation and writes both lists whole.
TEST_P(FaultLoop, TheRunMakesEveryKindOfOperation) {
  ASSERT_EQ(clean.ExitCode, 0);
  std::set<FileOperation> kinds;
  for (const OperationNote& note : clean.Operations) kinds.insert(note.Operation);
  // Every FileOperation; the scratch file's only with the web page on a
  // list that cannot put the table of contents in its place.
  EXPECT_EQ(kinds.size(), GetParam().Added && !GetParam().CanRewrite ? 13u : 10u);
  for (const char* output :
       {"ALLFILES.LST", "NEWFILES.LST", "FILES.HTML", "FILES.JSON", "FILES.JSONL"}) {
    if (files.count(output) == 0) continue;
    EXPECT_NE(clean.Files.at(output), files.at(output)) << output;
  }
}

TEST_P(FaultLoop, EveryFailedOperationEndsTheRunTruthfully) {
  ASSERT_EQ(clean.ExitCode, 0);
  const std::vector<std::string> violations = Violations();
  for (std::size_t i = 0; i < violations.size() && i < 20; ++i) ADD_FAILURE() << violations[i];
  EXPECT_EQ(violations.size(), 0u) << "of " << clean.Operations.size() << " operations";
}

INSTANTIATE_TEST_SUITE_P(ListsAlone, FaultLoop, ::testing::Values(RunOutputs{false, true}));
INSTANTIATE_TEST_SUITE_P(WithEveryOutput, FaultLoop, ::testing::Values(RunOutputs{true, true}));
INSTANTIATE_TEST_SUITE_P(WithEveryOutputOnDevices, FaultLoop,
                         ::testing::Values(RunOutputs{true, false}));

}  // namespace
}  // namespace parvel

namespace parvel {
namespace {

// A break that arrives at any operation of the run: until the first list is
// put in place the run ends with 255 and every file as it was; from then on
// the commit completes and the run ends with 0 and every output new.
class BreakLoop : public ::testing::TestWithParam<RunOutputs> {};

TEST_P(BreakLoop, ABreakAtAnyOperationEndsWithTheWholeTruth) {
  const std::map<std::string, std::string> files = FilesOfTheRun(GetParam().Added);
  const FaultRun clean = RunFailing(files, 0, 0, GetParam().CanRewrite);
  ASSERT_EQ(clean.ExitCode, 0);
  bool committing = false;
  for (std::size_t nth = 1; nth <= clean.Operations.size(); ++nth) {
    const OperationNote& note = clean.Operations[nth - 1];
    if (note.Operation == FileOperation::CommitList) committing = true;
    testing::FakeHost host;
    testing::SetUpRepresentativeHost(host, files);
    host.ListsCanRewrite = GetParam().CanRewrite;
    host.BreakAtOperation(static_cast<int>(nth));
    const int code = RunParvel(host);
    const std::string what = "break at operation " + std::to_string(nth) + " " +
                             std::string(testing::OperationName(note.Operation)) + " " + note.Key;
    if (committing) {
      EXPECT_EQ(code, 0) << what;
      EXPECT_EQ(host.Files(), clean.Files) << what;
    } else {
      EXPECT_EQ(code, 255) << what;
      EXPECT_EQ(host.Files(), files) << what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ListsAlone, BreakLoop, ::testing::Values(RunOutputs{false, true}));
INSTANTIATE_TEST_SUITE_P(WithEveryOutput, BreakLoop, ::testing::Values(RunOutputs{true, true}));
INSTANTIATE_TEST_SUITE_P(WithEveryOutputOnDevices, BreakLoop,
                         ::testing::Values(RunOutputs{true, false}));

}  // namespace
}  // namespace parvel
