#include "settings/list_settings.h"

namespace parvel {

std::string TemplatePath(const SettingsSource& source, std::string_view name) {
  // A path text may hold either separator: a DOS one, or a host path
  // given on the command line.
  const std::size_t last = source.Path.find_last_of("\\/");
  std::string path = last == std::string::npos ? std::string() : source.Path.substr(0, last + 1);
  path.append(name);
  return path;
}

}  // namespace parvel
