// SPDX-License-Identifier: MIT
#include "picture/PictureStreams.h"

#include <algorithm>
#include <cstring>

bool IsJpegStream(const std::uint8_t* pData, std::size_t nSize)
{
    return nSize >= 3 && pData[0] == 0xFF && pData[1] == 0xD8 && pData[2] == 0xFF;
}

namespace {

// Walks a JPEG stream's segments and scans from after its start marker, and
// hands each to visit(marker, first byte, end): for a scan, from its header
// through its entropy-coded data. False when the structure breaks off before
// the end-of-image marker, which is not handed out.
template <typename Visit>
bool WalkJpegSegments(const std::uint8_t* pData, std::size_t nSize, Visit&& visit)
{
    std::size_t i = 2;
    while (i < nSize) {
        if (pData[i] != 0xFF)
            return false;
        while (i < nSize && pData[i] == 0xFF)
            ++i;
        if (i >= nSize)
            return false;
        const std::size_t first = i - 1;
        const std::uint8_t marker = pData[i++];
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            visit(marker, first, i); // markers without a length
            continue;
        }
        if (i + 2 > nSize)
            return false;
        const std::size_t length = std::size_t(pData[i]) << 8 | pData[i + 1];
        if (length < 2)
            return false;
        i += length;
        if (marker == 0xDA) {
            // Inside entropy-coded data a 0xFF is followed by a stuffed 0x00, a
            // restart marker or a fill byte; anything else ends the scan.
            while (true) {
                if (i >= nSize)
                    return false;
                const void* pFF = std::memchr(pData + i, 0xFF, nSize - i);
                if (pFF == nullptr)
                    return false;
                i = std::size_t(static_cast<const std::uint8_t*>(pFF) - pData);
                if (i + 1 >= nSize)
                    return false;
                const std::uint8_t next = pData[i + 1];
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                    i += 2;
                else if (next == 0xFF)
                    i += 1;
                else
                    break;
            }
        }
        if (i > nSize)
            return false;
        visit(marker, first, i);
    }
    return false;
}

} // namespace

bool IsJpegStreamComplete(const std::uint8_t* pData, std::size_t nSize)
{
    return IsJpegStream(pData, nSize) &&
           WalkJpegSegments(pData, nSize, [](std::uint8_t, std::size_t, std::size_t) {});
}

std::int64_t JpegCoefficientBytes(const std::uint8_t* pData, std::size_t nSize)
{
    std::int64_t nBytes = 0;
    bool bFrame = false;
    if (!IsJpegStream(pData, nSize))
        return 0;
    WalkJpegSegments(pData, nSize, [&](std::uint8_t marker, std::size_t first, std::size_t end) {
        // SOF2, 6, 10 and 14 are the progressive frames; the first frame counts.
        const bool bProgressive =
            marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        const bool bSequential = (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 &&
                                 marker != 0xC8 && marker != 0xCC && !bProgressive;
        if (bFrame || (!bProgressive && !bSequential))
            return;
        bFrame = true;
        // Length, precision, height, width, component count, then three bytes a
        // component: id, sampling factors, quantisation table.
        const std::size_t at = first + 4;
        if (!bProgressive || at + 6 > end)
            return;
        const std::int64_t nHeight = std::int64_t(pData[at + 1]) << 8 | pData[at + 2];
        const std::int64_t nWidth = std::int64_t(pData[at + 3]) << 8 | pData[at + 4];
        const std::size_t nComponents = pData[at + 5];
        if (at + 6 + 3 * nComponents > end)
            return;
        int nMaxH = 1;
        int nMaxV = 1;
        for (std::size_t c = 0; c < nComponents; ++c) {
            nMaxH = std::max(nMaxH, pData[at + 7 + 3 * c] >> 4);
            nMaxV = std::max(nMaxV, pData[at + 7 + 3 * c] & 15);
        }
        // Blocks of a component, padded to whole MCUs as libjpeg keeps them.
        for (std::size_t c = 0; c < nComponents; ++c) {
            const int h = std::max(1, pData[at + 7 + 3 * c] >> 4);
            const int v = std::max(1, pData[at + 7 + 3 * c] & 15);
            const std::int64_t nMcuAcross = (nWidth + 8 * nMaxH - 1) / (8 * nMaxH);
            const std::int64_t nMcuDown = (nHeight + 8 * nMaxV - 1) / (8 * nMaxV);
            nBytes += nMcuAcross * h * nMcuDown * v * 128;
        }
    });
    return nBytes;
}

std::vector<std::uint8_t> JpegWithoutAcScans(const std::uint8_t* pData, std::size_t nSize,
                                             const std::vector<int>& componentIds)
{
    std::vector<std::uint8_t> out;
    if (!IsJpegStream(pData, nSize))
        return out;
    out.assign(pData, pData + 2);
    bool bProgressive = false;
    const auto isDropped = [&](std::uint8_t marker, std::size_t first, std::size_t end) {
        if (marker != 0xDA)
            return false;
        // The scan header: length, component count, two bytes a component,
        // then the first coefficient of the scan. An AC scan of a progressive
        // file holds one component.
        const std::size_t at = first + 4;
        if (at + 2 >= end || pData[at] != 1)
            return false;
        const std::size_t nStart = at + 3;
        return nStart < end && pData[nStart] != 0 &&
               std::find(componentIds.begin(), componentIds.end(), pData[at + 1]) !=
                   componentIds.end();
    };
    const bool bComplete = WalkJpegSegments(
        pData, nSize, [&](std::uint8_t marker, std::size_t first, std::size_t end) {
            bProgressive = bProgressive || marker == 0xC2;
            if (!isDropped(marker, first, end))
                out.insert(out.end(), pData + first, pData + end);
        });
    if (!bComplete || !bProgressive)
        return {};
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

bool IsBmpStream(const std::uint8_t* pData, std::size_t nSize)
{
    return nSize >= 2 && pData[0] == 'B' && pData[1] == 'M';
}

static std::uint32_t ReadU16Le(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

static std::uint32_t ReadU32Le(const std::uint8_t* p)
{
    return ReadU16Le(p) | ReadU16Le(p + 2) << 16;
}

bool IsBmpStreamComplete(const std::uint8_t* pData, std::size_t nSize)
{
    if (!IsBmpStream(pData, nSize) || nSize < 26)
        return false;
    const std::uint64_t offset = ReadU32Le(pData + 10);
    const std::uint32_t headerSize = ReadU32Le(pData + 14);
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bitsPerPixel = 0;
    if (headerSize == 12) { // OS/2 1.x header: 16-bit sizes, never compressed
        width = ReadU16Le(pData + 18);
        height = ReadU16Le(pData + 20);
        bitsPerPixel = ReadU16Le(pData + 24);
    }
    else {
        if (nSize < 34)
            return false;
        const std::uint32_t compression = ReadU32Le(pData + 30);
        // BI_RGB, BI_BITFIELDS and BI_ALPHABITFIELDS store plain rows.
        if (compression != 0 && compression != 3 && compression != 6)
            return true;
        const auto signedHeight = std::int32_t(ReadU32Le(pData + 22));
        width = ReadU32Le(pData + 18); // a negative width is refused as too large
        height = std::uint64_t(signedHeight < 0 ? -std::int64_t(signedHeight) : signedHeight);
        bitsPerPixel = ReadU16Le(pData + 28);
    }
    // Rows are padded to 4 bytes.
    const std::uint64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return offset + rowBytes * height <= nSize;
}

bool IsGifStream(const std::uint8_t* pData, std::size_t nSize)
{
    return nSize >= 6 && std::memcmp(pData, "GIF8", 4) == 0;
}

// Skips a chain of data sub-blocks at i; false when the chain runs off the end.
static bool SkipGifSubBlocks(const std::uint8_t* pData, std::size_t nSize, std::size_t& i)
{
    while (i < nSize) {
        const std::size_t length = pData[i++];
        if (length == 0)
            return true;
        i += length;
    }
    return false;
}

bool IsGifStreamComplete(const std::uint8_t* pData, std::size_t nSize)
{
    if (!IsGifStream(pData, nSize) || nSize < 13)
        return false;
    const auto tableBytes = [](std::uint8_t flags) {
        return (flags & 0x80) != 0 ? std::size_t(3) << ((flags & 7) + 1) : std::size_t(0);
    };
    std::size_t i = 13 + tableBytes(pData[10]);
    while (i < nSize) {
        const std::uint8_t introducer = pData[i++];
        if (introducer == 0x21) { // extension: label, then sub-blocks
            ++i;
            if (!SkipGifSubBlocks(pData, nSize, i))
                return false;
        }
        else if (introducer == 0x2C) { // image: descriptor, table, LZW size, data
            if (i + 9 > nSize)
                return false;
            i += 9 + tableBytes(pData[i + 8]) + 1;
            return SkipGifSubBlocks(pData, nSize, i);
        }
        else {
            return false; // the trailer, or garbage, before any image
        }
    }
    return false;
}

JpegDecodeSize ChooseJpegDecodeSize(int nWidth, int nHeight, int nFitWidth, int nFitHeight)
{
    for (int m = 1; m < 8; ++m) {
        const long long w = (long long)nWidth * m / 8;
        const long long h = (long long)nHeight * m / 8;
        if (w < 2LL * nFitWidth || h < 2LL * nFitHeight)
            continue;
        // libjpeg's output is the size rounded up. Qt picks the scale from the
        // size asked for and then resamples to exactly that size: asking for the
        // rounded-down size keeps the scale at m, at the cost of a shrink by at
        // most one pixel when the size is not a multiple of 8 / m.
        return {int(w), int(h)};
    }
    return {nWidth, nHeight};
}
