// SPDX-License-Identifier: MIT
// Deflate streams written bit by bit, for the inflate's tests: bad streams
// built by hand, and valid ones that zlib's deflate never writes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace kd_test {

using Bytes = std::vector<std::uint8_t>;

// Deflate's bit order: fields from the least significant bit, Huffman codes
// from their most significant.
class BitWriter
{
public:
    BitWriter& Bits(std::uint32_t value, int n)
    {
        for (int i = 0; i < n; ++i)
            Put((value >> i) & 1);
        return *this;
    }
    BitWriter& Code(std::uint32_t code, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            Put((code >> i) & 1);
        return *this;
    }
    // A literal/length symbol of the fixed code.
    BitWriter& Fixed(int sym)
    {
        if (sym < 144)
            return Code(0x30 + std::uint32_t(sym), 8);
        if (sym < 256)
            return Code(0x190 + std::uint32_t(sym - 144), 9);
        if (sym < 280)
            return Code(std::uint32_t(sym - 256), 7);
        return Code(0xC0 + std::uint32_t(sym - 280), 8);
    }
    // A zlib stream around the bits, with the Adler-32 of the given output.
    Bytes Zlib(const Bytes& output) const
    {
        Bytes out;
        out.reserve(m_bytes.size() + 7);
        out.push_back(0x78);
        out.push_back(0x01);
        out.insert(out.end(), m_bytes.begin(), m_bytes.end());
        if (m_nBits % 8)
            out.push_back(m_cur);
        const uLong adler = adler32(1, output.data(), uInt(output.size()));
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(std::uint8_t(adler >> s));
        return out;
    }

private:
    void Put(std::uint32_t bit)
    {
        m_cur |= std::uint8_t(bit << (m_nBits % 8));
        if (++m_nBits % 8 == 0) {
            m_bytes.push_back(m_cur);
            m_cur = 0;
        }
    }
    Bytes m_bytes;
    std::uint8_t m_cur = 0;
    int m_nBits = 0;
};

// A dynamic block header: HLIT, HDIST, HCLEN, then the precode's lengths:
// 4 bits for every symbol but 13, 14 and 15, so that its codes, in symbol
// order, are 0 to 12 for symbols 0 to 12 and 13 to 15 for symbols 16 to 18.
inline BitWriter DynamicHeader(int nLit, int nDist)
{
    static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    BitWriter w;
    w.Bits(1, 1).Bits(2, 2); // last block, dynamic
    w.Bits(std::uint32_t(nLit - 257), 5).Bits(std::uint32_t(nDist - 1), 5).Bits(19 - 4, 4);
    for (int sym : kOrder)
        w.Bits(sym >= 13 && sym <= 15 ? 0 : 4, 3);
    return w;
}

inline std::uint32_t PrecodeOf(int sym) { return sym < 13 ? std::uint32_t(sym) : std::uint32_t(sym - 3); }

struct HandBuilt
{
    Bytes stream;
    Bytes output;
};

// The literals, then a match of 3 bytes at distance 4, in one dynamic block
// whose code lengths end in a repeat (16) running from the literal/length
// code's last length into the distances': 0 to 253 of 9 bits, 254 to 257 of
// 10, 258 to 261 none, 262 and 263 of 2 bits, as the 4 distance codes are.
// Deflate allows it; zlib repeats within each code only.
inline HandBuilt LengthsRepeatedIntoTheDistances(const Bytes& literals)
{
    BitWriter w = DynamicHeader(264, 4);
    w.Code(PrecodeOf(9), 4);
    for (int i = 0; i < 42; ++i)
        w.Code(PrecodeOf(16), 4).Bits(6 - 3, 2);
    w.Code(PrecodeOf(9), 4);
    w.Code(PrecodeOf(10), 4).Code(PrecodeOf(16), 4).Bits(3 - 3, 2);
    w.Code(PrecodeOf(17), 4).Bits(4 - 3, 3);
    w.Code(PrecodeOf(2), 4).Code(PrecodeOf(16), 4).Bits(5 - 3, 2); // 263 and 4 distances
    // Canonical codes: 262 and 263 are 00 and 01, the 9-bit ones start at
    // 256, the 10-bit ones at (256 + 254) * 2; the distances' are 00 to 11.
    for (std::uint8_t b : literals) {
        if (b < 254)
            w.Code(256 + std::uint32_t(b), 9);
        else
            w.Code(1020 + std::uint32_t(b - 254), 10);
    }
    Bytes output = literals;
    for (int i = 0; i < 3; ++i)
        output.push_back(output[output.size() - 4]);
    w.Code(1020 + 257 - 254, 10).Code(3, 2); // length 3, distance 4
    w.Code(1020 + 256 - 254, 10);            // end of block
    return {w.Zlib(output), output};
}

} // namespace kd_test
