// SPDX-License-Identifier: MIT
// Any bytes as a zlib stream: the viewer's inflate stays inside its buffers,
// and agrees with zlib on every stream zlib accepts.

#include "inflate.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::uint32_t kCapacity = 76800;
    static kd_inflater tables;
    const std::unique_ptr<std::uint8_t[]> input(new std::uint8_t[size + 1]);
    std::memcpy(input.get(), data, size);
    const std::unique_ptr<std::uint8_t[]> ours(new std::uint8_t[kCapacity]);
    std::uint32_t nOurs = 0;
    const int result = kd_inflate_zlib(&tables, input.get(), std::uint32_t(size), ours.get(),
                                       kCapacity, &nOurs);
    if (nOurs > kCapacity)
        std::abort();

    const std::unique_ptr<std::uint8_t[]> theirs(new std::uint8_t[kCapacity]);
    uLongf nTheirs = kCapacity;
    uLong nConsumed = uLong(size);
    const int zResult = uncompress2(theirs.get(), &nTheirs, data, &nConsumed);
    if (zResult == Z_OK && (result != KD_INFLATE_OK || nOurs != nTheirs ||
                            std::memcmp(ours.get(), theirs.get(), nTheirs) != 0))
        std::abort();
    // Nor does it accept anything zlib refuses.
    if (result == KD_INFLATE_OK && zResult != Z_OK)
        std::abort();
    return 0;
}
