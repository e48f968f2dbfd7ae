// HTMLLINK: the address each file name of the web site links to, made from
// the sysop's pattern with {number} (the area's number), {area} (its name)
// and {name} (the file name) put in. What is put in is UTF-8 of the CP437
// text, percent-encoded (RFC 3986: every byte but the unreserved
// characters), so that no name can end the address or add to it; the
// pattern's own text stays as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parvel {

// Appends the address to `out`, as text (it is escaped as HTML where it
// is written). A brace that opens no field stays as it is.
void AppendFileLink(std::string_view pattern, std::uint16_t area_number,
                    std::string_view area_name, std::string_view file_name, std::string& out);

// UTF-8 of the CP437 `text`, percent-encoded.
void AppendPercentEncoded(std::string_view cp437, std::string& out);

}  // namespace parvel
