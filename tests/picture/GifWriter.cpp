// SPDX-License-Identifier: MIT
// GIF files written here, on every system: Qt has no GIF writer. The LZW
// stream holds every pixel as a literal code of 9 bits, with a clear code
// before the table would need 10: valid for every decoder, compressed by none.

#include "PictureFixtures.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

class CodeWriter {
public:
    void Put(unsigned nCode)
    {
        m_bits |= std::uint32_t(nCode) << m_nBits;
        for (m_nBits += 9; m_nBits >= 8; m_nBits -= 8, m_bits >>= 8)
            m_bytes.push_back(std::uint8_t(m_bits));
    }
    Bytes Finish()
    {
        if (m_nBits > 0)
            m_bytes.push_back(std::uint8_t(m_bits));
        return m_bytes;
    }

private:
    Bytes m_bytes;
    std::uint32_t m_bits = 0;
    int m_nBits = 0;
};

void AppendU16(Bytes& bytes, int n)
{
    bytes.push_back(std::uint8_t(n));
    bytes.push_back(std::uint8_t(n >> 8));
}

} // namespace

void WriteGif(const std::string& strPath, const QImage& image)
{
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    constexpr unsigned kClear = 256, kEnd = 257;
    // After 254 literals the decoder's table reaches 511 entries: one more
    // would widen the codes.
    constexpr int kLiteralsPerTable = 254;

    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    AppendU16(gif, indexed.width());
    AppendU16(gif, indexed.height());
    gif.insert(gif.end(), {0xF7, 0, 0}); // a global table of 256 colours
    const QList<QRgb> colours = indexed.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0;
        gif.insert(gif.end(),
                   {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))});
    }
    gif.push_back(0x2C);
    AppendU16(gif, 0);
    AppendU16(gif, 0);
    AppendU16(gif, indexed.width());
    AppendU16(gif, indexed.height());
    gif.push_back(0);
    gif.push_back(8); // the LZW code size of 8-bit pixels

    CodeWriter codes;
    int nLiterals = kLiteralsPerTable;
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x) {
            if (nLiterals == kLiteralsPerTable) {
                codes.Put(kClear);
                nLiterals = 0;
            }
            codes.Put(indexed.constScanLine(y)[x]);
            ++nLiterals;
        }
    codes.Put(kEnd);
    const Bytes stream = codes.Finish();
    for (std::size_t i = 0; i < stream.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, stream.size() - i);
        gif.push_back(std::uint8_t(n));
        gif.insert(gif.end(), stream.begin() + std::ptrdiff_t(i),
                   stream.begin() + std::ptrdiff_t(i + n));
    }
    gif.push_back(0);
    gif.push_back(0x3B);
    WriteBytes(strPath, gif);
}
