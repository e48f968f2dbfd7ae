/*
 * Words a file's failure and sorts it by kind into silence, a warning through the host or a throw;
 * the warning is FailureNotice's text with the consequence added.
 */
#include "core/diagnostics.h"

#include "core/run_end.h"

namespace parvel {

Notice FailureNotice(const HostFailure& failure, std::string_view dos_path, std::string_view what) {
  Notice notice{std::string(dos_path), 0, std::string(what)};
  // The host path is added only where it tells the reader more than the DOS path already in the
  // notice.
  if (!failure.Path.empty() && failure.Path != dos_path) {
    notice.Words.append(" (" + failure.Path + ")");
  }
  notice.Words.append(": ");
  notice.Words.append(failure.Reason.empty() ? std::string_view("failed") : failure.Reason);
  return notice;
}

void PassOverUnopened(Host& host, int error, const HostFailure& failure, std::string_view dos_path,
                      std::string_view consequence, std::string_view location) {
  switch (failure.Kind) {
    case FailureKind::NotThere: return;
    case FailureKind::Denied: {
      Notice notice = FailureNotice(failure, dos_path, "cannot be read");
      notice.Words.append("; ");
      notice.Words.append(consequence);
      host.Warn(NoticeText(notice));
      return;
    }
    // RunTimeError throws, so these kinds never return to the caller.
    case FailureKind::None:
    case FailureKind::Other: RunTimeError(error, location, failure);
  }
}

}  // namespace parvel
