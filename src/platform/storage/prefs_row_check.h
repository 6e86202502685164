// The check each row of the preference store carries, so that a flipped bit anywhere in a
// row (a key that would read as another key, a changed value or kind) is seen as damage
// instead of silently giving the game a default.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/storage/prefs.h"

namespace dz {

// CRC-32 (the polynomial of zip and PNG) over the key's length and bytes, the kind (the
// value's variant index) and the value: an int or float as its 4 little-endian bytes (every
// NaN as the one NaN the store reads back), a string as its length and bytes. Stored files
// depend on it: it must never change.
uint32_t PrefsRowCheck(std::string_view key, const PrefsStore::Value& value);

}  // namespace dz
