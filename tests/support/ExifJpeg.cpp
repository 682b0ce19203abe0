// SPDX-License-Identifier: MIT
#include "ExifJpeg.h"

#include <QBuffer>
#include <QImageWriter>
#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a JPEG with EXIF data in memory: Qt encodes the image, CTiffWriter collects the TIFF
// block in the chosen byte order, and the block is put in as an APP1 segment. The writer can only
// append, so the offsets in the block are worked out before anything is written and must match the
// order of the writes.
class CTiffWriter {
public:
    explicit CTiffWriter(bool bLittleEndian) : m_bLittle(bLittleEndian) {}

    void U16(unsigned n)
    {
        const std::uint8_t hi = std::uint8_t(n >> 8), lo = std::uint8_t(n);
        m_bytes.insert(m_bytes.end(), m_bLittle ? std::initializer_list<std::uint8_t>{lo, hi}
                                                : std::initializer_list<std::uint8_t>{hi, lo});
    }
    void U32(std::uint32_t n)
    {
        if (m_bLittle) {
            U16(n & 0xFFFF);
            U16(n >> 16);
        }
        else {
            U16(n >> 16);
            U16(n & 0xFFFF);
        }
    }
    void Text(const char* sz, std::size_t n) { m_bytes.insert(m_bytes.end(), sz, sz + n); }
    Bytes& Data() { return m_bytes; }

private:
    bool m_bLittle;
    Bytes m_bytes;
};

void AppendU16Be(Bytes& bytes, unsigned n)
{
    bytes.push_back(std::uint8_t(n >> 8));
    bytes.push_back(std::uint8_t(n));
}

} // namespace

std::vector<std::uint8_t> JpegWithExif(const QImage& image, int nOrientation,
                                       const char* szDateTaken, bool bLittleEndian)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);

    // IFD0 at 8: the orientation, and the EXIF IFD's place when there is a date.
    const bool bDate = szDateTaken != nullptr;
    const unsigned nEntries = bDate ? 2 : 1;
    // Header 8, entry count 2, 12 for each entry, next-IFD offset 4: with two entries the EXIF IFD
    // is at 38 and its date text at 56.
    const std::uint32_t nExifIfd = 8 + 2 + nEntries * 12 + 4;
    const std::uint32_t nDateAt = nExifIfd + 2 + 12 + 4;
    CTiffWriter tiff(bLittleEndian);
    tiff.Text(bLittleEndian ? "II" : "MM", 2);
    tiff.U16(42);
    tiff.U32(8);
    tiff.U16(nEntries);
    tiff.U16(0x112); // Orientation, SHORT, one value held in the entry
    tiff.U16(3);
    tiff.U32(1);
    tiff.U16(unsigned(nOrientation));
    // Fills the entry's four-byte value field, of which a SHORT takes the first two.
    tiff.U16(0);
    if (bDate) {
        tiff.U16(0x8769); // the EXIF IFD's place, LONG
        tiff.U16(4);
        tiff.U32(1);
        tiff.U32(nExifIfd);
    }
    tiff.U32(0); // no next IFD
    if (bDate) {
        tiff.U16(1);
        tiff.U16(0x9003); // DateTimeOriginal, ASCII, 20 bytes with the zero, after the IFD
        tiff.U16(2);
        tiff.U32(20);
        tiff.U32(nDateAt);
        tiff.U32(0);
        char date[20] = {};
        // Copies at most 19 characters, so the zero at the end stays; a longer text is cut.
        std::strncpy(date, szDateTaken, sizeof date - 1);
        tiff.Text(date, sizeof date);
    }

    Bytes app1 = {0xFF, 0xE1};
    // The length counts its own two bytes and the six of the Exif mark. It is big-endian whatever
    // the order inside the TIFF block: with a date, 2 + 6 + 76 = 84.
    AppendU16Be(app1, unsigned(2 + 6 + tiff.Data().size()));
    app1.insert(app1.end(), {'E', 'x', 'i', 'f', 0, 0});
    app1.insert(app1.end(), tiff.Data().begin(), tiff.Data().end());

    Bytes bytes(jpeg.begin(), jpeg.begin() + 2); // SOI
    bytes.insert(bytes.end(), app1.begin(), app1.end());
    bytes.insert(bytes.end(), jpeg.begin() + 2, jpeg.end());
    return bytes;
}
