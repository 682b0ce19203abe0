// SPDX-License-Identifier: MIT
#include "cartridge/RomInspector.h"

#include "cartridge/BootLogo.h"
#include "cartridge/kd_format.h"
#include "io/StdioFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

// Assembles the word byte by byte, low byte first, so p needs no alignment and the host's byte
// order does not matter. The top byte is widened before its shift because a promoted int could
// overflow into its sign bit. The caller makes sure four bytes are there.
std::uint32_t Read32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

// The viewer's block starts right after the viewer's last word, its end mark;
// the first word-aligned one after the header is the viewer's.
std::uint32_t FindViewerEnd(const std::uint8_t* pImage, std::size_t nLimit)
{
    // The bound keeps the whole comparison inside the image.
    for (std::size_t at = KD_ROM_HEADER_BYTES; at + KD_VIEWER_END_MARK_BYTES <= nLimit; at += 4) {
        if (std::memcmp(pImage + at, KD_VIEWER_END_MARK, KD_VIEWER_END_MARK_BYTES) == 0)
            return std::uint32_t(at + KD_VIEWER_END_MARK_BYTES);
    }
    // 0 can stand for "not found" because a match returns an offset past the cartridge header.
    return 0;
}

// One pass over an image, from the outside in: header, viewer end, block, then records in order. A
// stage runs once the one before has located its bytes, and what it finds goes into the caller's
// report. The image and the report are borrowed and must outlive the object.
class CInspection
{
public:
    CInspection(const std::uint8_t* pImage, std::size_t nBytes, RomReport& report)
        : m_pImage(pImage), m_nLimit(std::min<std::size_t>(nBytes, KD_MAX_CARTRIDGE_BYTES)),
          m_report(report)
    {
    }

    // Expects m_report.nImageBytes to be set already; it is compared with the cartridge limit and
    // used for the trailing bytes.
    void Run();

private:
    void Fault(RomFault kind, int nRecord = -1, std::uint64_t nFound = 0, std::uint64_t nExpected = 0)
    {
        m_report.faults.push_back({kind, nRecord, nFound, nExpected});
    }
    bool CheckHeader();
    void CheckBlock(std::uint32_t nBlock);
    // The record at nOffset when its sizes add up, as the viewer parses it;
    // otherwise the first check that fails becomes a fault of record nIndex.
    bool ParseRecord(std::uint32_t nOffset, int nIndex, RomPhotoInfo& photo);
    void CheckPixels(int nIndex, RomPhotoInfo& photo);

    const std::uint8_t* m_pImage;
    // The end of what may be read: the buffer's size, capped at the cartridge maximum. Offsets are
    // checked against it before they are followed.
    std::size_t m_nLimit;
    RomReport& m_report;
    // Inflated pixels, kept between records so that the buffer is reused.
    std::vector<std::uint8_t> m_pixels;
};

void CInspection::Run()
{
    // Tests the reported size, since m_nLimit is already capped. The inspection still goes on
    // within the limit.
    if (m_report.nImageBytes > KD_MAX_CARTRIDGE_BYTES)
        Fault(RomFault::TooLarge, -1, m_report.nImageBytes, KD_MAX_CARTRIDGE_BYTES);
    // Fails for a short image alone; a wrong fixed byte or complement is noted and the block is
    // still checked.
    if (!CheckHeader())
        return;
    m_report.nViewerBytes = FindViewerEnd(m_pImage, m_nLimit);
    if (m_report.nViewerBytes == 0) {
        Fault(RomFault::NoViewerEnd);
        return;
    }
    CheckBlock(m_report.nViewerBytes);
}

bool CInspection::CheckHeader()
{
    if (m_nLimit < KD_ROM_HEADER_BYTES) {
        Fault(RomFault::TooShort, -1, m_nLimit, KD_ROM_HEADER_BYTES);
        return false;
    }
    // Recorded as a fact about the image; a blank logo adds no fault.
    m_report.bBootLogo = std::any_of(m_pImage + KD_LOGO_OFFSET, m_pImage + KD_LOGO_OFFSET + KD_LOGO_BYTES,
                                     [](std::uint8_t b) { return b != 0; });
    if (m_pImage[KD_FIXED_OFFSET] != KD_FIXED_VALUE)
        Fault(RomFault::BadFixedByte, -1, m_pImage[KD_FIXED_OFFSET], KD_FIXED_VALUE);
    const std::uint8_t complement = HeaderComplement(m_pImage);
    if (m_pImage[KD_COMPLEMENT_OFFSET] != complement)
        Fault(RomFault::BadComplement, -1, m_pImage[KD_COMPLEMENT_OFFSET], complement);
    return true;
}

void CInspection::CheckBlock(std::uint32_t nBlock)
{
    // The comparison below reads KD_MAGIC_BYTES - 1 bytes of KD_MAGIC, which this proves to be its
    // exact size. The field's last byte has no counterpart there and is tested for zero
    // separately.
    static_assert(sizeof KD_MAGIC + 1 == KD_MAGIC_BYTES);
    if (m_nLimit - nBlock < KD_BLOCK_HEADER_BYTES ||
        std::memcmp(m_pImage + nBlock, KD_MAGIC, KD_MAGIC_BYTES - 1) != 0 ||
        m_pImage[nBlock + KD_MAGIC_BYTES - 1] != 0) {
        Fault(RomFault::NoBlock);
        return;
    }
    const std::uint32_t nLanguage = Read32(m_pImage + nBlock + KD_BLOCK_LANGUAGE_OFFSET);
    if (nLanguage > 1)
        Fault(RomFault::BadLanguage, -1, nLanguage);
    // The viewer reads any word but 1 as English.
    m_report.nLanguage = nLanguage == 1 ? 1 : 0;
    m_report.nCount = Read32(m_pImage + nBlock + KD_BLOCK_COUNT_OFFSET);
    if (m_report.nCount == 0) {
        Fault(RomFault::Empty);
        return;
    }

    // A parsed record ends at or before m_nLimit, so this sum never passes the limit and can be
    // handed on as a record offset.
    std::uint64_t nOffset = nBlock + KD_BLOCK_HEADER_BYTES;
    for (std::uint32_t i = 0; i < m_report.nCount; ++i) {
        RomPhotoInfo photo;
        if (!ParseRecord(std::uint32_t(nOffset), int(i), photo)) {
            // With 5 records claimed and index 2 broken, 5 - 2 - 1 = 2 are reported lost. A broken
            // last record loses no others.
            if (m_report.nCount - i > 1)
                Fault(RomFault::RecordsLost, int(i), m_report.nCount - i - 1);
            // The next record's place follows from this one's stored size, so the walk cannot go
            // on. nTrailingBytes stays 0.
            return;
        }
        // Bad pixels do not end the walk: the sizes already hold, so the next record can still be
        // found.
        CheckPixels(int(i), photo);
        nOffset += KD_RECORD_HEADER_BYTES + photo.nStoredBytes;
        m_report.photos.push_back(std::move(photo));
    }
    m_report.nTrailingBytes = m_report.nImageBytes - nOffset;
}

bool CInspection::ParseRecord(std::uint32_t nOffset, int nIndex, RomPhotoInfo& photo)
{
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (nOffset > m_nLimit || m_nLimit - nOffset < KD_RECORD_HEADER_BYTES) {
        Fault(RomFault::RecordOutside, nIndex, nOffset);
        return false;
    }
    const std::uint8_t* p = m_pImage + nOffset;
    const std::uint32_t nRaw = Read32(p + KD_RECORD_RAW_SIZE_OFFSET);
    const std::uint32_t n = Read32(p + KD_RECORD_STREAM_SIZE_OFFSET);
    const std::uint32_t nStored = Read32(p + KD_RECORD_STORED_SIZE_OFFSET);
    const std::uint32_t w = Read32(p + KD_RECORD_WIDTH_OFFSET);
    const std::uint32_t h = Read32(p + KD_RECORD_HEIGHT_OFFSET);
    if (w == 0 || w > KD_SCREEN_WIDTH) {
        Fault(RomFault::BadWidth, nIndex, w, KD_SCREEN_WIDTH);
        return false;
    }
    if (h == 0 || h > KD_SCREEN_HEIGHT) {
        Fault(RomFault::BadHeight, nIndex, h, KD_SCREEN_HEIGHT);
        return false;
    }
    // Width and height are bounded by now, so the product cannot overflow: at most 240 x 160 x 2 =
    // 76800.
    if (nRaw != w * h * KD_PIXEL_BYTES) {
        Fault(RomFault::BadRawSize, nIndex, nRaw, w * h * KD_PIXEL_BYTES);
        return false;
    }
    // Bounding n first also keeps the rounding in KD_STORED_SIZE from wrapping for sizes near the
    // top of 32 bits.
    if (n == 0 || n > m_nLimit) {
        Fault(RomFault::BadStreamSize, nIndex, n);
        return false;
    }
    // The padding is 1 to 4 bytes: n = 5 is stored as 8, n = 8 as 12.
    if (nStored != KD_STORED_SIZE(n)) {
        Fault(RomFault::BadStoredSize, nIndex, nStored, KD_STORED_SIZE(n));
        return false;
    }
    if (nStored > m_nLimit - nOffset - KD_RECORD_HEADER_BYTES) {
        Fault(RomFault::RecordOutside, nIndex, nOffset);
        return false;
    }
    const std::uint32_t date = Read32(p + KD_RECORD_DATE_OFFSET);
    photo.nOffset = nOffset;
    photo.nWidth = w;
    photo.nHeight = h;
    photo.nStreamBytes = n;
    photo.nStoredBytes = nStored;
    photo.wColor = std::uint16_t(Read32(p + KD_RECORD_COLOR_OFFSET));
    // For example 0x110507E8 gives year 0x07E8 = 2024, month 5 and day 0x11 = 17.
    photo.nYear = int(date & 0xFFFF);
    photo.nMonth = int((date >> 16) & 0xFF);
    photo.nDay = int(date >> 24);
    const std::uint8_t* pTitle = p + KD_RECORD_TITLE_OFFSET;
    // Stops at the first zero or after KD_TITLE_MAX_CHARS, so a title that fills the field needs
    // no terminator.
    photo.strTitle.assign(pTitle, std::find(pTitle, pTitle + KD_TITLE_MAX_CHARS, 0));
    return true;
}

void CInspection::CheckPixels(int nIndex, RomPhotoInfo& photo)
{
    const std::uint8_t* pStream = m_pImage + photo.nOffset + KD_RECORD_HEADER_BYTES;
    const unsigned cmf = pStream[0];
    const unsigned flg = photo.nStreamBytes > 1 ? pStream[1] : 0;
    // The low four bits of the first byte are the method, the high four the window size, where 7
    // means 32 KiB. Both bytes read as one big-endian number must divide by 31: 0x78DA is 30938 =
    // 31 x 998. Bit 0x20 announces a preset dictionary.
    if (photo.nStreamBytes < 2 || (cmf & 15) != Z_DEFLATED || (cmf >> 4) > 7 ||
        ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20) != 0) {
        Fault(RomFault::BadStreamHeader, nIndex);
        return;
    }

    // One byte more than the record says, to see a stream that inflates to more.
    const std::uint32_t nRaw = photo.nWidth * photo.nHeight * KD_PIXEL_BYTES;
    m_pixels.resize(nRaw + 1);
    z_stream z{};
    // Negative window bits select raw deflate: zlib then neither expects the two header bytes nor
    // compares the checksum, so a wrong Adler-32 can be told apart from damaged data.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    z.next_in = const_cast<Bytef*>(pStream + 2);
    z.avail_in = photo.nStreamBytes - 2;
    z.next_out = m_pixels.data();
    z.avail_out = nRaw + 1;
    const int result = inflate(&z, Z_FINISH);
    const std::uint32_t nWritten = std::uint32_t(z.total_out);
    const std::uint32_t nLeft = z.avail_in;
    inflateEnd(&z);

    // Comes before the result is looked at, because a stream cut off by the full buffer need not
    // reach Z_STREAM_END and would be reported as BadStream.
    if (nWritten > nRaw) {
        Fault(RomFault::WrongPixelBytes, nIndex, nWritten, nRaw);
        return;
    }
    // After the deflate data, four bytes must remain for the Adler-32.
    if (result != Z_STREAM_END || nLeft < 4) {
        Fault(RomFault::BadStream, nIndex);
        return;
    }
    if (nWritten != nRaw) {
        Fault(RomFault::WrongPixelBytes, nIndex, nWritten, nRaw);
        return;
    }
    // The first byte inflate left unread. With 100 stream bytes and 4 left, the checksum starts at
    // 96. It is big-endian, unlike the record's own fields.
    const std::uint8_t* pCheck = pStream + photo.nStreamBytes - nLeft;
    const std::uint32_t expected = (std::uint32_t(pCheck[0]) << 24) | (pCheck[1] << 16) |
                                   (pCheck[2] << 8) | pCheck[3];
    // The inner call with a null buffer gives Adler-32's starting value.
    const std::uint32_t found = std::uint32_t(adler32(adler32(0, nullptr, 0), m_pixels.data(), nRaw));
    if (found != expected) {
        Fault(RomFault::BadChecksum, nIndex, found, expected);
        return;
    }
    photo.bPixelsOk = true;
}

} // namespace

// Reads the image in place. Running out of memory leaves as an exception, not as a fault.
RomReport InspectRom(const std::uint8_t* pImage, std::size_t nBytes)
{
    RomReport report;
    report.nImageBytes = nBytes;
    CInspection(pImage, nBytes, report).Run();
    return report;
}

RomReport InspectRomFile(const std::string& strPath)
{
    RomReport report;
    const FilePtr file = OpenRegularFile(strPath);
    // Stays -1 when opening or seeking fails, which skips the read and ends in CannotRead.
    long nSize = -1;
    if (file && std::fseek(file.get(), 0, SEEK_END) == 0)
        nSize = std::ftell(file.get());
    // Beyond what the console addresses nothing is read; the size alone is a fault.
    std::vector<std::uint8_t> image;
    if (nSize >= 0 && std::fseek(file.get(), 0, SEEK_SET) == 0) {
        // At most the cartridge maximum is loaded; nImageBytes still gets the full size, from
        // which Run reports TooLarge.
        image.resize(std::min<std::uint64_t>(std::uint64_t(nSize), KD_MAX_CARTRIDGE_BYTES));
        if (std::fread(image.data(), 1, image.size(), file.get()) == image.size()) {
            report.nImageBytes = std::uint64_t(nSize);
            CInspection(image.data(), image.size(), report).Run();
            return report;
        }
    }
    // Reached when the file cannot be opened, measured or read in full; nImageBytes is then still
    // 0.
    report.faults.push_back({RomFault::CannotRead, -1});
    return report;
}
