// SPDX-License-Identifier: MIT
// Any bytes checked as a cartridge image give a report whose photos lie inside
// them, back to back in order, and number exactly the records the viewer's own
// parser can page through; nothing is read outside the input.

#include "cartridge/RomInspector.h"

#include "album.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const RomReport report = InspectRom(pData, nSize);
    std::uint64_t nEnd = report.nViewerBytes + KD_BLOCK_HEADER_BYTES;
    for (const RomPhotoInfo& photo : report.photos) {
        if (photo.nOffset != nEnd || photo.nWidth == 0 || photo.nWidth > KD_SCREEN_WIDTH)
            std::abort();
        nEnd = std::uint64_t(photo.nOffset) + KD_RECORD_HEADER_BYTES + photo.nStoredBytes;
        if (nEnd > nSize)
            std::abort();
    }
    if (report.nViewerBytes == 0 || nSize > KD_MAX_CARTRIDGE_BYTES)
        return 0;
    std::vector<std::uint32_t> checkpoints(KD_MAX_CHECKPOINTS);
    kd_album album{};
    kd_album_open(&album, pData, std::uint32_t(nSize), report.nViewerBytes, checkpoints.data());
    if (album.valid != report.photos.size())
        std::abort();
    return 0;
}
