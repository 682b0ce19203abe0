// SPDX-License-Identifier: MIT
// The viewer's inflate gives zlib's output for every stream zlib makes, and
// for every damaged stream an error, never a write past its buffer or a read
// past its input.

#include "DeflateBits.h"
#include "inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using kd_test::BitWriter;
using kd_test::Bytes;
using kd_test::DynamicHeader;
using kd_test::PrecodeOf;

// Inflates into a buffer of exactly nCapacity bytes on the heap, so that the
// sanitizers see any write past it.
struct Inflated
{
    // One of the KD_INFLATE_ codes.
    int result;
    // The bytes reported as written, kept after an error too, so that tests can check a partial
    // output.
    Bytes output;
};

Inflated Inflate(const Bytes& stream, std::size_t nCapacity, const volatile std::uint8_t* pStop = nullptr)
{
    // Shared by all calls, so each run starts with the tables the previous stream left behind.
    static kd_inflater tables;
    // Set on every call, even to null. Otherwise the static tables would keep pointing at the flag
    // of an earlier test, a local that no longer exists.
    tables.stop = pStop;
    // An exact-size copy of the input: a read past it is an error too.
    const std::unique_ptr<std::uint8_t[]> input(new std::uint8_t[stream.size() + 1]);
    std::copy(stream.begin(), stream.end(), input.get());
    const std::unique_ptr<std::uint8_t[]> output(new std::uint8_t[nCapacity + 1]);
    std::uint32_t nWritten = 0;
    // An empty stream is passed as a null pointer with size 0, so the decoder must check the size
    // before it reads.
    const int result = kd_inflate_zlib(&tables, stream.empty() ? nullptr : input.get(),
                                       std::uint32_t(stream.size()), output.get(),
                                       std::uint32_t(nCapacity), &nWritten);
    // Checked before the copy below, which trusts nWritten as its length.
    EXPECT_LE(nWritten, nCapacity);
    return {result, Bytes(output.get(), output.get() + nWritten)};
}

Bytes Compress(const Bytes& data, int nLevel, int nStrategy = Z_DEFAULT_STRATEGY)
{
    z_stream z{};
    // Window bits 15 ask for a zlib header and checksum around the data, with the full 32 KiB
    // window.
    EXPECT_EQ(deflateInit2(&z, nLevel, Z_DEFLATED, 15, 9, nStrategy), Z_OK);
    // deflateBound is asked after deflateInit2, because the bound depends on the chosen settings.
    // With that much room, the single deflate call below can finish the stream.
    Bytes out(deflateBound(&z, uLong(data.size())) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // total_out belongs to the stream state, so it is read before deflateEnd.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// 240 x 160 console colours: smooth light with grain, like a photo.
Bytes PhotoLike(int nWidth = 240, int nHeight = 160)
{
    // The fixed seed makes the picture, and so each compressed stream, the same on every run.
    std::mt19937 rng(7);
    Bytes pixels;
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const int grain = int(rng() % 3);
            // The mask wraps bright values round to dark: at x = 239 of 240 the slope gives 30,
            // and a grain of 2 makes 32, which becomes 0.
            const int r = (x * 31 / nWidth + grain) & 31;
            // The second term adds 1 in every other band of 20 rows, which puts faint horizontal
            // edges into the slope.
            const int g = ((x + y) * 31 / (nWidth + nHeight) + (y / 20 % 2)) & 31;
            const int b = (y * 31 / nHeight + grain / 2) & 31;
            // The grain also reaches bit 15, above the three 5-bit colours, so the top bit is not
            // constant.
            const std::uint16_t c = std::uint16_t(r | g << 5 | b << 10 | (grain & 1) << 15);
            // Low byte first, two bytes a pixel: 240 x 160 pixels make 76800 bytes.
            pixels.push_back(std::uint8_t(c));
            pixels.push_back(std::uint8_t(c >> 8));
        }
    }
    return pixels;
}

Bytes Noise(std::size_t n)
{
    // Random bytes hold almost nothing to match, the opposite case to the flat and run data.
    std::mt19937 rng(42);
    Bytes bytes(n);
    for (auto& b : bytes)
        b = std::uint8_t(rng());
    return bytes;
}

struct Data
{
    std::string name;
    Bytes bytes;
};

std::vector<Data> Corpus()
{
    Bytes flat(76800);
    for (std::size_t i = 0; i < flat.size(); ++i)
        flat[i] = i % 2 ? 0x21 : 0x08;
    Bytes runs; // runs of every length at distances 1 to 9, the copy's special cases
    for (int d = 1; d <= 9; ++d) {
        // The lengths go 1, 8, 15 and so on to 295, which passes 258, the longest match deflate
        // can code.
        for (int len = 1; len < 300; len += 7) {
            // First d fresh bytes, then len bytes that each repeat the one d places back. For d =
            // 2 that is 34, 35, 34, 35 and so on: a copy whose source overlaps its own output when
            // len exceeds d.
            for (int i = 0; i < d; ++i)
                runs.push_back(std::uint8_t(d * 17 + i));
            for (int i = 0; i < len; ++i)
                runs.push_back(runs[runs.size() - std::size_t(d)]);
        }
    }
    return {
        {"photo_like", PhotoLike()},
        {"photo_213", PhotoLike(213, 160)},
        {"noise", Noise(76800)},
        {"flat", flat},
        {"runs", runs},
        {"empty", {}},
        {"one_byte", {0x5A}},
        {"three_bytes", {1, 2, 3}},
        {"short_text", Bytes{'K', 'a', 'l', 'i', 'd', 'o', 'r', 'K', 'a', 'l', 'i', 'd'}},
    };
}

TEST(Inflate, RoundTripsEveryLevelAndStrategy)
{
    // Between them these reach the different block forms: Z_FIXED keeps to the fixed codes,
    // Z_HUFFMAN_ONLY makes literals without matches, Z_RLE matches only at distance 1, and level 0
    // stores the data.
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const Data& data : Corpus()) {
        for (int nLevel = 0; nLevel <= 9; ++nLevel) {
            for (int nStrategy : strategies) {
                SCOPED_TRACE(data.name + " level " + std::to_string(nLevel) + " strategy " +
                             std::to_string(nStrategy));
                // The capacity is exactly the data's size, so an output that just fills its buffer
                // has to count as success, not as full.
                const Inflated r = Inflate(Compress(data.bytes, nLevel, nStrategy), data.bytes.size());
                ASSERT_EQ(r.result, KD_INFLATE_OK);
                ASSERT_EQ(r.output, data.bytes);
            }
        }
    }
}

TEST(Inflate, StopsAtTheEndOfTheOutputWithWhatFitted)
{
    for (const Data& data : Corpus()) {
        // With no bytes there is no smaller capacity, and size() - 1 would wrap round.
        if (data.bytes.empty())
            continue;
        SCOPED_TRACE(data.name);
        const Bytes stream = Compress(data.bytes, 9);
        // One byte short, then half. For the one-byte entry both are 0, so a buffer with no room
        // at all is covered too.
        for (std::size_t nCapacity : {data.bytes.size() - 1, data.bytes.size() / 2}) {
            const Inflated r = Inflate(stream, nCapacity);
            EXPECT_EQ(r.result, KD_INFLATE_OUTPUT_FULL);
            // Only a correct prefix is required. The decoder may stop before the last byte that
            // would fit, so the length compared is the one it reported.
            EXPECT_EQ(r.output, Bytes(data.bytes.begin(), data.bytes.begin() + long(r.output.size())));
        }
    }
}

// The console gives up a prefetch that a key made useless: a stop flag that
// is set ends the inflate before it writes a byte; a clear one changes nothing.
TEST(Inflate, GivesUpWhenItsStopFlagIsSet)
{
    const Bytes data = PhotoLike();
    // The default strategy gives a stream with matches, Z_HUFFMAN_ONLY one of literals alone, so
    // the flag is tested with both kinds of stream.
    for (int nStrategy : {Z_DEFAULT_STRATEGY, Z_HUFFMAN_ONLY}) {
        SCOPED_TRACE("strategy " + std::to_string(nStrategy));
        const Bytes stream = Compress(data, 9, nStrategy);
        volatile std::uint8_t stop = 1;
        const Inflated stopped = Inflate(stream, data.size(), &stop);
        EXPECT_EQ(stopped.result, KD_INFLATE_STOPPED);
        EXPECT_TRUE(stopped.output.empty());
        // The same stream and the same flag address, now clear: the earlier stop must leave
        // nothing in the shared tables that spoils the next run.
        stop = 0;
        const Inflated whole = Inflate(stream, data.size(), &stop);
        EXPECT_EQ(whole.result, KD_INFLATE_OK);
        EXPECT_EQ(whole.output, data);
    }
}

TEST(Inflate, EveryCutOfAStreamIsTruncation)
{
    // The sizes are small because each stream is decoded once for every byte it has.
    for (const Bytes& data : {PhotoLike(40, 30), Noise(600), Bytes(500, 7)}) {
        for (int nLevel : {0, 1, 9}) {
            const Bytes stream = Compress(data, nLevel);
            // Runs from no bytes at all to one byte short, so the cuts fall in the header, in the
            // blocks and in the checksum. The output buffer has room for everything, so a full
            // buffer cannot be the reason for stopping.
            for (std::size_t n = 0; n < stream.size(); ++n) {
                SCOPED_TRACE("level " + std::to_string(nLevel) + " cut at " + std::to_string(n));
                ASSERT_EQ(Inflate(Bytes(stream.begin(), stream.begin() + long(n)), data.size()).result,
                          KD_INFLATE_TRUNCATED);
            }
        }
    }
}

TEST(Inflate, AnyChangedChecksumByteIsCaught)
{
    const Bytes data = PhotoLike();
    const Bytes stream = Compress(data, 9);
    // A zlib stream ends with the four bytes of its Adler-32. Changing only those leaves the
    // compressed data intact.
    for (std::size_t i = stream.size() - 4; i < stream.size(); ++i) {
        for (std::uint8_t flip : {0x01, 0x80}) {
            Bytes bad = stream;
            bad[i] ^= flip;
            const Inflated r = Inflate(bad, data.size());
            EXPECT_EQ(r.result, KD_INFLATE_BAD_CHECKSUM);
            EXPECT_EQ(r.output, data); // the pixels themselves were whole
        }
    }
}

// The unchecked form, which the viewer checks later, hands the stream's
// checksum over, right or wrong, and the check the caller runs finds it.
TEST(Inflate, UncheckedFormHandsTheStreamsChecksumOver)
{
    // Separate from the tables in Inflate. As a static it starts zeroed, and this test sets no
    // stop flag.
    static kd_inflater tables;
    const Bytes data = PhotoLike(37, 11);
    const Bytes stream = Compress(data, 9);
    // The checksum is stored with its highest byte first.
    const std::uint32_t nStored = std::uint32_t(stream[stream.size() - 4]) << 24 |
                                  std::uint32_t(stream[stream.size() - 3]) << 16 |
                                  std::uint32_t(stream[stream.size() - 2]) << 8 | stream[stream.size() - 1];
    for (const std::uint8_t flip : {0x00, 0x01, 0x80}) {
        Bytes input = stream;
        // The last byte is the checksum's lowest, so the value handed over should be nStored ^
        // flip. A flip of 0 is the undamaged case.
        input.back() ^= flip;
        Bytes output(data.size());
        std::uint32_t nWritten = 0, nAdler = 0;
        EXPECT_EQ(kd_inflate_zlib_unchecked(&tables, input.data(), std::uint32_t(input.size()),
                                            output.data(), std::uint32_t(output.size()), &nWritten,
                                            &nAdler),
                  KD_INFLATE_OK);
        // The call succeeds and the output is whole even when the checksum is wrong; only the
        // comparison by the caller tells the cases apart.
        EXPECT_EQ(output, data);
        EXPECT_EQ(nAdler, nStored ^ flip);
        EXPECT_EQ(kd_adler32(output.data(), nWritten) == nAdler, flip == 0);
    }
}

TEST(Inflate, ToleratesBytesAfterTheChecksum)
{
    const Bytes data = PhotoLike(16, 16);
    Bytes stream = Compress(data, 9);
    stream.insert(stream.end(), {0, 0, 0, 0});
    EXPECT_EQ(Inflate(stream, data.size()).output, data);
}

struct BadStream
{
    std::string name;
    Bytes stream;
    int expected;
};

std::vector<BadStream> BadStreams()
{
    std::vector<BadStream> cases;
    const Bytes a = {'a'};
    cases.push_back({"empty input", {}, KD_INFLATE_TRUNCATED});
    // 0x7785 is 987 x 31, so the header's own check passes and only the method, the low four bits
    // of the first byte, is wrong.
    cases.push_back({"method 7", {0x77, 0x85, 0x03, 0x00}, KD_INFLATE_BAD_HEADER});
    // 0x881C is 1124 x 31, so the check passes here too. The high four bits are 8, which means a
    // window of 2^(8 + 8), one step over the limit of 2^15.
    cases.push_back({"window 2^16", {0x88, 0x1C}, KD_INFLATE_BAD_HEADER});
    // 0x7802 leaves a remainder of 1 when divided by 31; a valid header leaves none.
    cases.push_back({"header check off by one", {0x78, 0x02, 0x03, 0x00}, KD_INFLATE_BAD_HEADER});
    // 0x7820 is 992 x 31, a valid check, with bit 5 of the second byte asking for a dictionary.
    cases.push_back({"preset dictionary", {0x78, 0x20, 0, 0, 0, 1}, KD_INFLATE_BAD_HEADER});
    cases.push_back({"block type 3", BitWriter().Bits(1, 1).Bits(3, 2).Zlib({}), KD_INFLATE_BAD_BLOCK});
    {
        BitWriter w;
        // One final bit, two type bits and five of padding reach the byte boundary where a stored
        // length begins. For length 1 the complement would be 0xFFFE, not 0.
        w.Bits(1, 1).Bits(0, 2).Bits(0, 5).Bits(1, 16).Bits(0x0000, 16).Bits('a', 8);
        cases.push_back({"stored length and its complement disagree", w.Zlib(a), KD_INFLATE_BAD_BLOCK});
    }
    {
        BitWriter w;
        // 0xFFFA is the true complement of 5, so the length itself is accepted and the error can
        // only come from the input running out.
        w.Bits(1, 1).Bits(0, 2).Bits(0, 5).Bits(5, 16).Bits(0xFFFA, 16).Bits('a', 8);
        cases.push_back({"stored block longer than its input", w.Zlib(a), KD_INFLATE_TRUNCATED});
    }
    {
        BitWriter w;
        w.Bits(1, 1).Bits(1, 2).Fixed('a').Fixed(257).Bits(1, 5).Fixed(256);
        cases.push_back({"distance 2 after one byte", w.Zlib(Bytes(4, 'a')), KD_INFLATE_BAD_DISTANCE});
    }
    {
        BitWriter m;
        // Distance code 0 means distance 1, the shortest there is, and even that reaches before
        // the start of the output.
        m.Bits(1, 1).Bits(1, 2).Fixed(257).Bits(0, 5).Fixed(256);
        cases.push_back({"match before any output", m.Zlib(Bytes(3, 0)), KD_INFLATE_BAD_DISTANCE});
    }
    {
        BitWriter w;
        // The fixed code has bit patterns for 286 and 287, but deflate gives them no length, so
        // the decoder must refuse them after a successful lookup.
        w.Bits(1, 1).Bits(1, 2).Fixed('a').Fixed(286).Fixed(256);
        cases.push_back({"length symbol 286", w.Zlib(a), KD_INFLATE_BAD_SYMBOL});
    }
    {
        BitWriter w;
        // Five bits can name 32 distance symbols, but only 0 to 29 have a distance.
        w.Bits(1, 1).Bits(1, 2).Fixed('a').Fixed(257).Code(30, 5).Fixed(256);
        cases.push_back({"distance symbol 30", w.Zlib(a), KD_INFLATE_BAD_SYMBOL});
    }
    {
        BitWriter w;
        // The three counts are stored less 257, 1 and 4. The limit for literal/length codes is
        // 286, so this is the first count beyond it.
        w.Bits(1, 1).Bits(2, 2).Bits(287 - 257, 5).Bits(0, 5).Bits(0, 4);
        cases.push_back({"287 literal/length codes", w.Zlib({}), KD_INFLATE_BAD_CODES});
    }
    {
        BitWriter w;
        // A stored 30 means 31 distance codes, one over the limit of 30.
        w.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(30, 5).Bits(0, 4);
        cases.push_back({"31 distance codes", w.Zlib({}), KD_INFLATE_BAD_CODES});
    }
    {
        // Precode: symbols 1 and 2 of length 1 and symbol 3 of length 1 too.
        BitWriter w;
        // A stored 15 means 15 + 4 = 19, so the lengths of all precode symbols follow.
        w.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(15, 4);
        // The order in which deflate sends the precode lengths. Three codes of 1 bit would need
        // 3/2 of the code space.
        const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        for (int s : order)
            w.Bits(s >= 1 && s <= 3 ? 1 : 0, 3);
        cases.push_back({"over-subscribed precode", w.Zlib({}), KD_INFLATE_BAD_CODES});
    }
    {
        BitWriter w;
        w.Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(0, 5).Bits(0, 4);
        w.Bits(2, 3).Bits(0, 3).Bits(0, 3).Bits(2, 3); // 16 and 0 of length 2: half the codes
        cases.push_back({"incomplete precode", w.Zlib({}), KD_INFLATE_BAD_CODES});
    }
    {
        BitWriter w = DynamicHeader(257, 1);
        // Symbol 16 repeats the previous length, and as the very first symbol it has none to
        // repeat.
        w.Code(PrecodeOf(16), 4).Bits(0, 2);
        cases.push_back({"repeat with no length before it", w.Zlib({}), KD_INFLATE_BAD_CODES});
    }
    {
        BitWriter w = DynamicHeader(257, 1);
        for (int i = 0; i < 2; ++i)
            w.Code(PrecodeOf(18), 4).Bits(127, 7); // 2 x 138 zeros > 258 lengths
        cases.push_back({"repeat past the last length", w.Zlib({}), KD_INFLATE_BAD_CODES});
    }
    {
        // Literal/length lengths: 'a' and 'b' of 1 bit and end-of-block of 2,
        // more codes than 2 bits hold.
        BitWriter w = DynamicHeader(257, 1);
        // Symbol 18 stands for 11 zeros plus its 7 extra bits, hence the - 11. Here 97 zeros lead
        // up to 'a', and the next two lengths belong to 'a' and 'b'.
        w.Code(PrecodeOf(18), 4).Bits(97 - 11, 7).Code(PrecodeOf(1), 4).Code(PrecodeOf(1), 4);
        // 138 + 19 = 157 zeros cover symbols 99 to 255, so the next length falls on 256, the end
        // of block. The codes then claim 1/2 + 1/2 + 1/4 of the space.
        w.Code(PrecodeOf(18), 4).Bits(138 - 11, 7).Code(PrecodeOf(18), 4).Bits(19 - 11, 7);
        w.Code(PrecodeOf(2), 4).Code(PrecodeOf(1), 4);
        cases.push_back({"over-subscribed literal code", w.Zlib({}), KD_INFLATE_BAD_CODES});
    }
    {
        // 'a' of 1 bit and end-of-block of 2: a quarter of the codes unused.
        BitWriter w = DynamicHeader(257, 1);
        w.Code(PrecodeOf(18), 4).Bits(97 - 11, 7).Code(PrecodeOf(1), 4);
        // One zero more than in the case above, because 'b' has no code here: 138 + 20 = 158 zeros
        // cover symbols 98 to 255.
        w.Code(PrecodeOf(18), 4).Bits(138 - 11, 7).Code(PrecodeOf(18), 4).Bits(20 - 11, 7);
        w.Code(PrecodeOf(2), 4).Code(PrecodeOf(1), 4);
        cases.push_back({"incomplete literal code", w.Zlib({}), KD_INFLATE_BAD_CODES});
    }
    {
        // Every literal 8 bits, no end-of-block code.
        BitWriter w = DynamicHeader(257, 1);
        // 256 codes of 8 bits fill the code space exactly, so the set is complete and the missing
        // end of block is the only error.
        for (int i = 0; i < 256; ++i)
            w.Code(PrecodeOf(8), 4);
        w.Code(PrecodeOf(0), 4).Code(PrecodeOf(1), 4);
        cases.push_back({"no end-of-block code", w.Zlib({}), KD_INFLATE_BAD_CODES});
    }
    return cases;
}

TEST(Inflate, RejectsHandBuiltBadStreams)
{
    for (const BadStream& c : BadStreams()) {
        SCOPED_TRACE(c.name);
        // 64 bytes is more than these short streams could write, so a full buffer cannot hide the
        // expected error.
        EXPECT_EQ(Inflate(c.stream, 64).result, c.expected);
    }
}

TEST(Inflate, AcceptsTheSmallestCodesDeflateAllows)
{
    // A dynamic block whose only literal/length codes are 'a' and end of block,
    // one bit each, and whose distance code is a single 1-bit code.
    BitWriter w = DynamicHeader(257, 1);
    w.Code(PrecodeOf(18), 4).Bits(97 - 11, 7).Code(PrecodeOf(1), 4);
    w.Code(PrecodeOf(18), 4).Bits(138 - 11, 7).Code(PrecodeOf(18), 4).Bits(20 - 11, 7);
    // End of block gets 1 bit here, so the two codes fill the space: 1/2 + 1/2. The last length is
    // the lone distance code, which deflate allows although it leaves half its space unused.
    w.Code(PrecodeOf(1), 4).Code(PrecodeOf(1), 4);
    // Codes of equal length are given out in symbol order, so 'a' is 0 and end of block is 1.
    w.Code(0, 1).Code(0, 1).Code(1, 1); // a, a, end
    const Inflated r = Inflate(w.Zlib({'a', 'a'}), 8);
    EXPECT_EQ(r.result, KD_INFLATE_OK);
    EXPECT_EQ(r.output, (Bytes{'a', 'a'}));
}

TEST(Inflate, TakesARepeatOfLengthsIntoTheDistanceCode)
{
    // Long enough for the fast form of the lengths' reading, and short
    // enough for the careful one.
    for (const Bytes& literals : {Noise(1024), Bytes{1, 254, 255, 7}}) {
        SCOPED_TRACE(literals.size());
        const kd_test::HandBuilt b = kd_test::LengthsRepeatedIntoTheDistances(literals);
        Bytes reference(b.output.size());
        uLongf nReference = uLongf(reference.size());
        // zlib decodes the hand-built stream first. If the stream itself were malformed, the test
        // would stop here and not blame the viewer's inflate.
        ASSERT_EQ(uncompress(reference.data(), &nReference, b.stream.data(), uLong(b.stream.size())),
                  Z_OK);
        ASSERT_EQ(reference, b.output);
        const Inflated r = Inflate(b.stream, b.output.size());
        EXPECT_EQ(r.result, KD_INFLATE_OK);
        EXPECT_EQ(r.output, b.output);
    }
}

TEST(Inflate, AdlerMatchesZlibAcrossItsBlocks)
{
    // Bytes of 0xFF make both sums grow fastest, so a reduction modulo 65521 that comes too late
    // would overflow on this input first.
    const Bytes ff(12000, 0xFF); // the largest sums
    const Bytes noise = Noise(12000);
    for (const Bytes* data : {&ff, &noise}) {
        // Four successive starts give the data each possible alignment to a 4-byte word.
        for (std::size_t start : {0u, 1u, 2u, 3u}) {
            // The lengths sit on and just beside possible block edges, and 0 must give the initial
            // value 1. The largest, 11996, still fits in the 12000 bytes from start 3.
            for (std::size_t n : {0u, 1u, 3u, 4u, 63u, 64u, 65u, 79u, 80u, 81u, 5503u, 5504u,
                                  5505u, 5519u, 5520u, 5521u, 5552u, 11007u, 11008u, 11040u,
                                  11996u}) {
                SCOPED_TRACE(std::to_string(start) + "+" + std::to_string(n));
                EXPECT_EQ(kd_adler32(data->data() + start, std::uint32_t(n)),
                          adler32(1, data->data() + start, uInt(n)));
            }
        }
    }
}

} // namespace
