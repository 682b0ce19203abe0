#pragma once

// What the photo list file (".pl") can hold.

#include <cstdint>

// The longest path a record holds, in bytes; longer records are refused when
// read, so no photo with a longer path enters a list.
inline constexpr std::int32_t kMaxPathBytes = 1023;
