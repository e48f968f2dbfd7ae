// SHA-1 (RFC 3174), for the name-based UUIDs of the web site's feed, which
// need it (RFC 9562, version 5); nothing here relies on it for secrecy.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace parvel {

using Sha1Digest = std::array<std::uint8_t, 20>;

Sha1Digest Sha1(std::string_view bytes);

// The 16 bytes of a UUID.
using Uuid = std::array<std::uint8_t, 16>;

// The name-based UUID (version 5, SHA-1) of `name` in `name_space`.
Uuid NameUuid(const Uuid& name_space, std::string_view name);
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case.
void AppendUuidText(const Uuid& uuid, std::string& out);

}  // namespace parvel
