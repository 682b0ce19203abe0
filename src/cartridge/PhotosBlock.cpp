// SPDX-License-Identifier: MIT
#include "cartridge/PhotosBlock.h"

#include "io/StdioFile.h"

#include <algorithm>
#include <new>

// Builds the PHOTOS block in memory. MakePhotosBlock first counts and measures the records, then
// puts the header made from that count in front of their bytes. Language and count are stored
// little-endian, and header bytes that no field covers stay zero.
PhotosBlockHeader MakePhotosBlockHeader(int nLanguage, std::size_t nRecords)
{
    static constexpr char kMagic[KD_MAGIC_BYTES] = KD_MAGIC;
    PhotosBlockHeader header{};
    std::copy(std::begin(kMagic), std::end(kMagic), header.begin());
    const auto language = LittleEndian32(std::uint32_t(nLanguage));
    const auto count = LittleEndian32(std::uint32_t(nRecords));
    std::copy(language.begin(), language.end(), header.begin() + KD_BLOCK_LANGUAGE_OFFSET);
    std::copy(count.begin(), count.end(), header.begin() + KD_BLOCK_COUNT_OFFSET);
    return header;
}

std::optional<std::vector<std::uint8_t>> MakePhotosBlock(const std::vector<RomRecord>& records,
                                                         int nLanguage)
{
    std::size_t nRecords = 0, nBytes = KD_BLOCK_HEADER_BYTES;
    for (const RomRecord& record : records) {
        if (!record.bOk)
            return std::nullopt;
        // An empty record adds no bytes, so counting it would announce more records than follow.
        nRecords += record.bytes.empty() ? 0 : 1;
        nBytes += record.bytes.size();
    }
    std::vector<std::uint8_t> block;
    try {
        // Reserving the full size here keeps the large allocation inside the try; the inserts
        // below then never have to grow the block.
        block.reserve(nBytes);
    }
    catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const PhotosBlockHeader header = MakePhotosBlockHeader(nLanguage, nRecords);
    block.insert(block.end(), header.begin(), header.end());
    for (const RomRecord& record : records)
        block.insert(block.end(), record.bytes.begin(), record.bytes.end());
    return block;
}
