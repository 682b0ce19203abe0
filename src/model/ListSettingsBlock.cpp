// SPDX-License-Identifier: MIT
#include "model/ListSettingsBlock.h"

#include "io/StdioFile.h"

#include <cstring>
#include <zlib.h>

namespace {

// Turns list settings into a block of bytes and back. The block is a 16-byte head and a payload of
// little-endian words, with each caption's bytes following its photo's words. Decoding checks the
// head and the checksum first, then takes the payload through CSpanReader and ReadPhoto, and one
// failed check rejects the whole block. Encoding checks nothing, so increasing places and captions
// within kMaxCaptionBytes are up to its caller.
constexpr char kMagic[4] = {'K', 'D', 'L', 'S'};
constexpr std::size_t kHeadBytes = 16;       // magic, version, length, checksum
constexpr std::size_t kPayloadHeadBytes = 8; // flags, count
constexpr std::size_t kPhotoHeadBytes = 24;  // place, mode, turns, crop x, crop y, caption length

void AppendU32(std::string& bytes, std::uint32_t value)
{
    const auto le = LittleEndian32(value);
    bytes.append(le.begin(), le.end());
}

std::uint32_t Checksum(const std::uint8_t* pData, std::size_t nBytes)
{
    return std::uint32_t(crc32(crc32(0, Z_NULL, 0), pData, uInt(nBytes)));
}

// Reads little-endian words and bytes from a span, refusing to pass its end.
class CSpanReader {
public:
    // The reader only borrows the bytes, which must outlive it.
    CSpanReader(const std::uint8_t* pData, std::size_t nBytes) : m_p(pData), m_nLeft(nBytes) {}

    bool U32(std::uint32_t& value)
    {
        if (m_nLeft < 4)
            return false;
        // The top byte is cast first because a byte of 0x80 or more, promoted to int, would be
        // shifted into the sign bit. Bytes 01 02 00 00 read as 513.
        value = m_p[0] | (m_p[1] << 8) | (m_p[2] << 16) | (std::uint32_t(m_p[3]) << 24);
        m_p += 4;
        m_nLeft -= 4;
        return true;
    }
    bool Text(std::size_t nBytes, std::string& text)
    {
        // Tested before anything moves, so a refused read leaves the position where it was.
        if (m_nLeft < nBytes)
            return false;
        text.assign(reinterpret_cast<const char*>(m_p), nBytes);
        m_p += nBytes;
        m_nLeft -= nBytes;
        return true;
    }
    bool AtEnd() const { return m_nLeft == 0; }

private:
    const std::uint8_t* m_p;
    std::size_t m_nLeft;
};

// May leave photo half filled when it returns false, so the caller must then discard it.
bool ReadPhoto(CSpanReader& in, std::uint32_t nPrevious, bool bFirst, std::size_t nPhotos,
               PhotoSettings& photo)
{
    std::uint32_t nMode = 0;
    std::uint32_t nTurns = 0;
    std::uint32_t nCaption = 0;
    if (!in.U32(photo.nPlace) || !in.U32(nMode) || !in.U32(nTurns) || !in.U32(photo.frame.nCropX) ||
        !in.U32(photo.frame.nCropY) || !in.U32(nCaption))
        return false;
    // Places must rise strictly, which rules out duplicates; the first has no predecessor, so 0 is
    // allowed there. These tests also come before the cast to FrameMode and before the caption's
    // length is used.
    if (photo.nPlace >= nPhotos || (!bFirst && photo.nPlace <= nPrevious) || nMode > 1 ||
        nTurns > 3 || nCaption > kMaxCaptionBytes)
        return false;
    photo.frame.mode = FrameMode(nMode);
    photo.frame.nQuarterTurns = int(nTurns);
    return photo.frame.IsValid() && in.Text(nCaption, photo.strCaption) &&
           photo.strCaption.find('\0') == std::string::npos;
}

} // namespace

std::uint64_t MaxSettingsBlockBytes(std::size_t nPhotos)
{
    // One photo gives 16 + 8 + (24 + 1023) = 1071. The product is taken in 64 bits so that it
    // cannot wrap where size_t has 32.
    return kHeadBytes + kPayloadHeadBytes +
           std::uint64_t(nPhotos) * (kPhotoHeadBytes + kMaxCaptionBytes);
}

std::string EncodeSettingsBlock(const ListSettingsBlock& block)
{
    std::string payload;
    AppendU32(payload, block.nFlags);
    AppendU32(payload, std::uint32_t(block.photos.size()));
    for (const PhotoSettings& photo : block.photos) {
        AppendU32(payload, photo.nPlace);
        AppendU32(payload, std::uint32_t(photo.frame.mode));
        AppendU32(payload, std::uint32_t(photo.frame.nQuarterTurns));
        AppendU32(payload, photo.frame.nCropX);
        AppendU32(payload, photo.frame.nCropY);
        AppendU32(payload, std::uint32_t(photo.strCaption.size()));
        payload += photo.strCaption;
    }
    // The payload is built before the head, which needs its length and checksum.
    std::string bytes(kMagic, sizeof kMagic);
    AppendU32(bytes, kSettingsBlockVersion);
    AppendU32(bytes, std::uint32_t(payload.size()));
    AppendU32(bytes,
              Checksum(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
    return bytes + payload;
}

std::optional<ListSettingsBlock> DecodeSettingsBlock(const std::uint8_t* pData, std::size_t nBytes,
                                                     std::size_t nPhotos)
{
    // The size test must come first: it keeps memcmp inside the data and nBytes - kHeadBytes below
    // from wrapping.
    if (nBytes < kHeadBytes || std::memcmp(pData, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    CSpanReader head(pData + sizeof kMagic, kHeadBytes - sizeof kMagic);
    std::uint32_t nVersion = 0;
    std::uint32_t nLength = 0;
    std::uint32_t nChecksum = 0;
    // The results need no test, as the 12 bytes after the magic hold exactly these three words.
    head.U32(nVersion);
    head.U32(nLength);
    head.U32(nChecksum);
    const std::uint8_t* pPayload = pData + kHeadBytes;
    // The length is compared before the checksum is taken, so the checksum never runs past the
    // nBytes given.
    if (nVersion != kSettingsBlockVersion || nLength != nBytes - kHeadBytes ||
        Checksum(pPayload, nLength) != nChecksum)
        return std::nullopt;

    CSpanReader in(pPayload, nLength);
    ListSettingsBlock block;
    std::uint32_t nCount = 0;
    // Bounding the count by the list's own size keeps a false count from causing a huge allocation
    // in resize.
    if (!in.U32(block.nFlags) || !in.U32(nCount) || nCount > nPhotos)
        return std::nullopt;
    block.photos.resize(nCount);
    for (std::uint32_t i = 0; i < nCount; ++i)
        if (!ReadPhoto(in, i > 0 ? block.photos[i - 1].nPlace : 0, i == 0, nPhotos,
                       block.photos[i]))
            return std::nullopt;
    // Bytes left over after the last photo mean the count and the length disagree.
    if (!in.AtEnd())
        return std::nullopt;
    return block;
}
