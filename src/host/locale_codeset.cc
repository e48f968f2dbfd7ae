/*
 * Takes the process locale from the environment and tests its codeset name for either spelling of
 * UTF-8, ignoring ASCII case.
 */
#include "host/locale_codeset.h"

#include <langinfo.h>

#include <clocale>

#include "host/ascii_case.h"

namespace parvel {

void TakeLocaleFromEnvironment() { std::setlocale(LC_ALL, ""); }

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (EqualIgnoringAsciiCase(codeset, "UTF-8") || EqualIgnoringAsciiCase(codeset, "UTF8"));
}

}  // namespace parvel
