#include "core/diagnostics.h"

#include "host/dos_error.h"

namespace parvel {

std::string FailureDiagnostic(Host& host, std::string_view dos_path) {
  const HostFailure& failure = host.LastFailure();
  std::string text(dos_path);
  if (!failure.Path.empty() && failure.Path != dos_path) text.append(" (" + failure.Path + ")");
  text.append(": ");
  text.append(failure.Reason.empty() ? std::string_view("failed") : failure.Reason);
  return text;
}

bool IsMissingFileError(int error) {
  return error == dos::kFileNotFound || error == dos::kPathNotFound;
}

void WarnUnreadable(Host& host, int error, std::string_view dos_path,
                    std::string_view consequence) {
  if (IsMissingFileError(error)) return;
  const HostFailure& failure = host.LastFailure();
  std::string text(dos_path);
  if (!failure.Path.empty()) text.append(" (" + failure.Path + ")");
  text.append(": cannot be read: ");
  text.append(failure.Reason.empty() ? std::string_view("failed") : failure.Reason);
  text.append("; ");
  text.append(consequence);
  host.Warn(text);
}

}  // namespace parvel
