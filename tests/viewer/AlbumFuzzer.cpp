// SPDX-License-Identifier: MIT
// Any bytes as a cartridge image: opening its block and fetching every entry
// reads nothing outside the image and never loops without end.

#include "album.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::unique_ptr<std::uint8_t[]> image(new std::uint8_t[size + 1]);
    std::memcpy(image.get(), data, size);
    std::vector<std::uint32_t> checkpoints(KD_MAX_CHECKPOINTS);
    kd_album album;
    kd_album_open(&album, image.get(), std::uint32_t(size), 0, checkpoints.data());
    if (album.valid > album.count || album.entries > album.valid + 1)
        std::abort();
    for (std::uint32_t i = 0; i < album.entries; ++i) {
        kd_record r;
        const int ok = kd_album_record(&album, i, &r);
        if (ok != (i < album.valid ? 1 : 0))
            std::abort();
        if (ok && (r.offset + KD_RECORD_HEADER_BYTES + r.stream_size > size ||
                   r.raw_size != r.width * r.height * 2))
            std::abort();
    }
    return 0;
}
