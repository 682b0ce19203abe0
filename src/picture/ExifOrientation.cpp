// SPDX-License-Identifier: MIT
#include "picture/ExifOrientation.h"

#include "picture/TiffWords.h"

#include <cstring>

// Finds how a JPEG is to be turned by walking its segments to the EXIF block and then that block's
// first IFD. FindJpegExif returns a pointer into the caller's data, without a copy, which
// ExifOrientation reads in the byte order its mark gives. Missing or malformed data gives 1, the
// orientation that needs no turning.
int ExifOrientation(const std::uint8_t* pTiff, std::size_t nSize)
{
    if (nSize < 8)
        return 1;
    bool bBigEndian = false;
    if (std::memcmp(pTiff, "MM", 2) == 0)
        bBigEndian = true;
    else if (std::memcmp(pTiff, "II", 2) != 0)
        return 1;
    if (ReadTiff16(pTiff + 2, bBigEndian) != 42)
        return 1;
    // The first IFD describes the main picture; its entries are 12 bytes.
    const std::uint64_t ifd = ReadTiff32(pTiff + 4, bBigEndian);
    // ifd is 64 bits wide, so an offset near the 32-bit limit cannot wrap round and pass this
    // check.
    if (ifd + 2 > nSize)
        return 1;
    const std::uint32_t nEntries = ReadTiff16(pTiff + ifd, bBigEndian);
    for (std::uint32_t i = 0; i < nEntries; ++i) {
        const std::uint64_t at = ifd + 2 + std::uint64_t(i) * 12;
        if (at + 12 > nSize)
            return 1;
        const std::uint8_t* pEntry = pTiff + at;
        if (ReadTiff16(pEntry, bBigEndian) != 0x112)
            continue;
        // SHORT, one value, held in the entry itself.
        if (ReadTiff16(pEntry + 2, bBigEndian) != 3 || ReadTiff32(pEntry + 4, bBigEndian) != 1)
            return 1;
        // A SHORT fills the first two of the four value bytes in either byte order, so it is read
        // as 16 bits at offset 8.
        const std::uint32_t value = ReadTiff16(pEntry + 8, bBigEndian);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

bool FindJpegExif(const std::uint8_t* pData, std::size_t nSize, const std::uint8_t*& pTiff,
                  std::size_t& nTiff)
{
    static const std::uint8_t s_exif[] = {'E', 'x', 'i', 'f', 0, 0};
    if (nSize < 4 || pData[0] != 0xFF || pData[1] != 0xD8)
        return false;
    std::size_t i = 2;
    while (i + 4 <= nSize) {
        if (pData[i] != 0xFF)
            return false;
        const std::uint8_t marker = pData[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // the scan begins: no EXIF after it
            return false;
        // Big-endian whatever the TIFF data uses, and counting its own two bytes: 0x00 0x10 is 16,
        // so 14 bytes of content follow and the next marker is at i + 18.
        const std::size_t length = std::size_t(pData[i + 2]) << 8 | pData[i + 3];
        // A length below 2 would make nSegment wrap to a huge size.
        if (length < 2 || i + 2 + length > nSize)
            return false;
        const std::uint8_t* pSegment = pData + i + 4;
        const std::size_t nSegment = length - 2;
        // 0xE1 segments can hold other data, such as XMP, so one without the Exif signature is
        // skipped and the search goes on.
        if (marker == 0xE1 && nSegment >= sizeof s_exif &&
            std::memcmp(pSegment, s_exif, sizeof s_exif) == 0) {
            pTiff = pSegment + sizeof s_exif;
            nTiff = nSegment - sizeof s_exif;
            return true;
        }
        i += 2 + length;
    }
    return false;
}

int JpegExifOrientation(const std::uint8_t* pData, std::size_t nSize)
{
    const std::uint8_t* pTiff = nullptr;
    std::size_t nTiff = 0;
    return FindJpegExif(pData, nSize, pTiff, nTiff) ? ExifOrientation(pTiff, nTiff) : 1;
}
