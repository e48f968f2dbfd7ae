#include "host/country_info.h"

namespace parvel {

CountryInfo ParseDateFormat(std::string_view d_fmt) {
  (void)d_fmt;
  return CountryInfo{};
}

}  // namespace parvel
