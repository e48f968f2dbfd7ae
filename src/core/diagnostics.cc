#include "core/diagnostics.h"

#include "host/dos_error.h"

namespace parvel {

Notice FailureNotice(Host& host, std::string_view dos_path, std::string_view what) {
  const HostFailure& failure = host.LastFailure();
  Notice notice{std::string(dos_path), 0, std::string(what)};
  if (!failure.Path.empty() && failure.Path != dos_path) {
    notice.Words.append(" (" + failure.Path + ")");
  }
  notice.Words.append(": ");
  notice.Words.append(failure.Reason.empty() ? std::string_view("failed") : failure.Reason);
  return notice;
}

bool IsMissingFileError(int error) {
  return error == dos::kFileNotFound || error == dos::kPathNotFound;
}

void WarnUnreadable(Host& host, int error, std::string_view dos_path,
                    std::string_view consequence) {
  if (IsMissingFileError(error)) return;
  Notice notice = FailureNotice(host, dos_path, "cannot be read");
  notice.Words.append("; ");
  notice.Words.append(consequence);
  host.Warn(NoticeText(notice));
}

}  // namespace parvel
