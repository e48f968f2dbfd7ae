// The locale of the process, which the console and standard error both
// follow: taken from the environment at the start, and whether its codeset
// is UTF-8.
#pragma once

namespace parvel {

// Sets the locale from the environment (LC_ALL, LC_CTYPE, LANG). Taking it
// again does no harm.
void TakeLocaleFromEnvironment();

// True when the locale's codeset (nl_langinfo(CODESET)) is UTF-8: a
// terminal or log of this locale shows UTF-8 characters as themselves.
bool LocaleIsUtf8();

}  // namespace parvel
