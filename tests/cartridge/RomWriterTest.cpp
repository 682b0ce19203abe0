// SPDX-License-Identifier: MIT
// A cartridge image is the viewer's bytes unchanged followed by the PHOTOS
// block: every photo with a picture as one whole, inflatable record, and any
// failure is reported as 0 with the target as it was and no new file.

#include "HostileFiles.h"
#include "TestFiles.h"
#include "cartridge/AppDirectory.h"
#include "cartridge/PhotosBlock.h"
#include "cartridge/RecordEncoding.h"
#include "cartridge/RomWriter.h"
#include "model/PhotoList.h"
#include "picture/PictureLibrary.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>
#include <sys/stat.h>

namespace {

// Builds cartridge images in a temporary folder and reads them back byte by byte. The RomWriter
// fixture puts a small viewer in that folder and points the application directory at it; tests
// then write an image from a CPhotoList, from RomPhoto values or from records encoded beforehand,
// and ParseBlock takes the result apart again, inflating the streams. ManyRecords adds 56
// generated photos, and the image written with one thread serves as the reference for other thread
// counts, ready records and the block made in memory. The failure tests put an earlier image or no
// file at the target, make the write fail, and check that the folder is as before.
const Bytes kStub = {0x2E, 0x00, 0x00, 0xEA, 'K', 'D', 0x01, 0x02};

// The folder the writer takes the viewer from, with a fixture viewer in it.
class RomWriter : public testing::Test
{
protected:
    // The application directory is a global, so it is set anew for each test to that test's own
    // folder. The viewer must be in place before an image is written, because the writer reads
    // KD.BIN from there.
    void SetUp() override
    {
        SetStub(kStub);
        std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", m_folder.Dir().c_str());
    }
    // Replaces the viewer in place. Tests call it again to make the viewer empty or so large that
    // the image passes the cartridge limit, and then to put the usual one back.
    void SetStub(const Bytes& stub) { WriteBytes(m_folder.Path("KD.BIN"), stub); }
    std::string Photo(const std::string& strName, int w, int h, QColor color = Qt::red)
    {
        const std::string path = m_folder.Path(strName);
        WritePicture(path, w, h, color);
        return path;
    }
    // Always writes to out.gba, so a second call in one test replaces the first image; keep the
    // returned bytes if both are needed. The result is checked with EXPECT, so the file is read
    // even after an unexpected result.
    Bytes Generate(const CPhotoList& list, int nLanguage, int nExpected = 1)
    {
        EXPECT_EQ(list.GenerateRom(m_folder.Path("out.gba"), nLanguage), nExpected);
        return ReadBytes(m_folder.Path("out.gba"));
    }

    TempFolder m_folder;
};

// One record taken apart: seven 32-bit numbers, the title, then the zlib stream both as stored and
// inflated.
struct Record
{
    // The order is that of the numbers in the image, and ParseBlock fills them by position, so
    // these names cannot be reordered alone. raw is the inflated length, n the stream's own length
    // and stored the length with its padding.
    std::uint32_t raw, n, stored, width, height, color, date;
    std::string title;
    Bytes pixels;  // the stream inflated
    Bytes padding; // the bytes between the stream and the next record
    Bytes stream;
};

// Parses the block after the stub, checking that every record is whole.
std::vector<Record> ParseBlock(const Bytes& image, std::size_t nStub, std::uint32_t* pLanguage = nullptr)
{
    // The checks here are EXPECT and not ASSERT, because a function that returns a value cannot
    // use ASSERT. Parsing goes on after a mismatch, and at() throws if a bad length leads past the
    // end.
    std::vector<Record> records;
    EXPECT_EQ(Bytes(image.begin() + long(nStub), image.begin() + long(nStub) + 8),
              (Bytes{'P', 'H', 'O', 'T', 'O', 'S', 0, 0}));
    if (pLanguage)
        *pLanguage = ReadU32(image, nStub + 8);
    // The block header is 16 bytes: eight of magic, four of language, four of record count. The
    // first record follows directly at nStub + 16.
    const std::uint32_t count = ReadU32(image, nStub + 12);
    std::size_t at = nStub + 16;
    for (std::uint32_t i = 0; i < count; ++i) {
        Record r{ReadU32(image, at),      ReadU32(image, at + 4),  ReadU32(image, at + 8),
                 ReadU32(image, at + 12), ReadU32(image, at + 16), ReadU32(image, at + 20),
                 ReadU32(image, at + 24), {}, {}, {}, {}};
        // Reads up to the first zero, so whatever follows the title inside its field is not seen
        // here. The next check covers the longest case: after 24 letters, byte 24 of the field
        // must still be zero.
        r.title = reinterpret_cast<const char*>(&image.at(at + 28));
        EXPECT_EQ(image.at(at + 28 + 24), 0);
        // The record head is 56 bytes: 28 of numbers, then the title field filled up to a multiple
        // of four. The stream starts right after it.
        EXPECT_LE(at + 56 + r.stored, image.size());
        r.pixels.resize(r.raw);
        // uncompress takes the room available and gives back the bytes produced. Z_OK alone would
        // also accept a stream that inflates to less than raw, hence the second check on nRaw.
        uLongf nRaw = r.raw;
        EXPECT_EQ(uncompress(r.pixels.data(), &nRaw, &image.at(at + 56), r.n), Z_OK);
        EXPECT_EQ(nRaw, r.raw);
        r.padding.assign(image.begin() + long(at + 56 + r.n), image.begin() + long(at + 56 + r.stored));
        r.stream.assign(image.begin() + long(at + 56), image.begin() + long(at + 56 + r.n));
        records.push_back(r);
        // Steps by the stored length, not by n, since the next record begins after the padding.
        // With n = 1000 and stored = 1004 the step is 1060 bytes.
        at += 56 + r.stored;
    }
    EXPECT_EQ(at, image.size()) << "nothing after the last record";
    return records;
}

// The header fields a record's photo decides; the colour in the viewer's 15 bits.
void ExpectRecord(const Record& record, std::uint32_t nWidth, std::uint32_t nHeight,
                  std::uint32_t nColor, const std::string& strTitle)
{
    EXPECT_EQ(record.width, nWidth);
    EXPECT_EQ(record.height, nHeight);
    EXPECT_EQ(record.color, nColor);
    EXPECT_EQ(record.title, strTitle);
}

// The second comparison spells out the header: the magic with two zeros, language 0, then a count
// of 2 with its low byte first. Writing again with language 1 shows that the number passed in
// reaches the header.
TEST_F(RomWriter, WritesTheStubThenTheBlockHeader)
{
    CPhotoList list;
    list.Add(Photo("a.png", 240, 160));
    list.Add(Photo("b.png", 10, 10));
    const Bytes image = Generate(list, 0);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 8), kStub);
    EXPECT_EQ(Bytes(image.begin() + 8, image.begin() + 24),
              (Bytes{0x50, 0x48, 0x4F, 0x54, 0x4F, 0x53, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    ParseBlock(image, kStub.size());

    std::uint32_t language = 0;
    ParseBlock(Generate(list, 1), kStub.size(), &language);
    EXPECT_EQ(language, 1u);
}

// The unreadable photo in the middle must vanish without a gap, so the third photo becomes the
// second record and keeps its own colour and title.
TEST_F(RomWriter, RecordsHoldTheEncodedPhotosInListOrder)
{
    CPhotoList list;
    list.Add(Photo("full.png", 240, 160, QColor(0, 255, 0)));
    list.Add(m_folder.Path("missing.png"));
    CPhotoItem* pThird = list.Add(Photo("\xC3\x89t\xC3\xA9.png", 640, 480, QColor(255, 0, 0)));
    pThird->SetColor(RGB(200, 100, 50));
    const Bytes image = Generate(list, 0);
    const std::vector<Record> records = ParseBlock(image, kStub.size());
    ASSERT_EQ(records.size(), 2u);

    EXPECT_EQ(records[0].raw, 76800u);
    // No colour was set on this photo, so 0x2108, the grey 64, 64, 64, is what a fresh item
    // carries. The title is the file name without its extension.
    ExpectRecord(records[0], 240, 160, 0x2108, "full");
    // Pure green is 0x83E0 on the console and is stored low byte first, so the pixels begin E0 83.
    EXPECT_EQ(records[0].pixels[0], 0xE0);
    EXPECT_EQ(records[0].pixels[1], 0x83);

    // 640 x 480 is shrunk to the screen's height of 160, and 640 x 160 / 480 gives a width of 213.
    // At two bytes a pixel that is 213 x 160 x 2 = 68160 bytes.
    EXPECT_EQ(records[1].raw, 68160u);
    ExpectRecord(records[1], 213, 160, 0x9999, "Ete");
    for (const Record& r : records) {
        // Rounds up to a multiple of four but always beyond n, so at least one zero follows the
        // stream. A length that is already a multiple of four gets four zeros, not none.
        EXPECT_EQ(r.stored, (r.n + 4) & ~3u);
        EXPECT_EQ(r.padding, Bytes(r.stored - r.n, 0));
    }
    EXPECT_EQ(list.GetCurrent(), pThird) << "the list is left as it was";
}

// Pixels whose level 9 stream is exactly nStream bytes long: noise over the
// first k pixels of a flat picture, with k and the noise searched for.
std::vector<QColor> PixelsWithStreamLength(int w, int h, uLong nStream)
{
    const std::size_t nPixels = std::size_t(w) * std::size_t(h);
    // A seed can jump past the wanted length, since one more pixel may lengthen the stream by more
    // than a byte. The next seed then starts again from a flat picture with other noise.
    for (unsigned seed = 1; seed < 40; ++seed) {
        std::mt19937 random(seed);
        std::vector<QColor> pixels(nPixels, QColor(64, 64, 64));
        Bytes raw(nPixels * 2);
        // Keeps the colours and their encoded bytes in step. The search measures raw while the
        // caller gets pixels, so a change to only one of them would make the found length wrong
        // for the written picture.
        const auto setPixel = [&](std::size_t i, QColor c) {
            pixels[i] = c;
            const std::uint16_t v = ConsoleColor(std::uint8_t(c.red()), std::uint8_t(c.green()),
                                                 std::uint8_t(c.blue()));
            raw[2 * i] = std::uint8_t(v);
            raw[2 * i + 1] = std::uint8_t(v >> 8);
        };
        for (std::size_t i = 0; i < nPixels; ++i)
            setPixel(i, pixels[i]);
        Bytes out(compressBound(uLong(raw.size())));
        std::size_t k = 0;
        while (k < nPixels) {
            uLongf n = uLongf(out.size());
            // The level must be the one the writer uses, or the length found here would not be the
            // length in the image. n has to be reset before each call, because compress2
            // overwrites it with the stream's length.
            compress2(out.data(), &n, raw.data(), uLong(raw.size()), 9);
            if (n == nStream)
                return pixels;
            if (n > nStream)
                break;
            // Big steps while far below, single pixels close to the target.
            const std::size_t step = n + 40 < nStream ? (nStream - n) / 3 : 1;
            // Multiples of 8 put the noise in the five bits that the console keeps of each
            // channel. The order in which the three random calls run is unspecified, so another
            // compiler may find another picture, but the length is still checked exactly.
            for (std::size_t j = 0; j < step && k < nPixels; ++j, ++k)
                setPixel(k, QColor(int(random() % 32) * 8, int(random() % 32) * 8,
                                   int(random() % 32) * 8));
        }
    }
    ADD_FAILURE() << "no picture found with a stream of " << nStream << " bytes";
    return {};
}

// The lengths 1000 and 1001 both pad to 1004, once with four zeros and once with three. They show
// the two ends of a rounding step that dropping or changing the + 4 would break.
TEST_F(RomWriter, RecordHeaderAndPaddingForKnownStreamLengths)
{
    const struct
    {
        uLong n;
        // The 28 bytes are seven numbers, low byte first: 0x00010A40 is 68160 pixel bytes, then n,
        // the stored length, 213, 160, the colour 0x2108, and the date 0x0E0307D4 for 14 March
        // 2004.
        Bytes head;
        std::size_t zeros;
    } cases[] = {
        {1000,
         {0x40, 0x0A, 0x01, 0x00, 0xE8, 0x03, 0x00, 0x00, 0xEC, 0x03, 0x00, 0x00, 0xD5, 0x00,
          0x00, 0x00, 0xA0, 0x00, 0x00, 0x00, 0x08, 0x21, 0x00, 0x00, 0xD4, 0x07, 0x03, 0x0E},
         4},
        {1001,
         {0x40, 0x0A, 0x01, 0x00, 0xE9, 0x03, 0x00, 0x00, 0xEC, 0x03, 0x00, 0x00, 0xD5, 0x00,
          0x00, 0x00, 0xA0, 0x00, 0x00, 0x00, 0x08, 0x21, 0x00, 0x00, 0xD4, 0x07, 0x03, 0x0E},
         3},
    };
    for (const auto& c : cases) {
        const std::vector<QColor> pixels = PixelsWithStreamLength(213, 160, c.n);
        ASSERT_FALSE(pixels.empty());
        const std::string path = m_folder.Path("stream" + std::to_string(c.n) + ".png");
        // The picture already has the size it is shown at, so scaling cannot alter the searched
        // pixels. They are laid out row by row from the top, 213 to a row, as the search encoded
        // them.
        WritePicture(path, 213, 160, [&](int x, int y) { return pixels[std::size_t(y) * 213 + x]; });
        // Fixes the date field, which comes from the file's modification time; without it the
        // expected head would differ from day to day.
        SetModificationTimeUtc(path, 2004, 3, 14);
        CPhotoList list;
        list.Add(path);
        const Bytes image = Generate(list, 0);
        const std::size_t at = kStub.size() + 16;
        EXPECT_EQ(Bytes(image.begin() + long(at), image.begin() + long(at + 28)), c.head) << c.n;
        EXPECT_EQ(ParseBlock(image, kStub.size()).at(0).padding, Bytes(c.zeros, 0)) << c.n;
    }
}

// Full-screen noise leaves deflate nothing to save, and its framing makes the stream longer than
// the 76800 bytes of pixels. A buffer sized to the pixels alone would be too small here.
TEST_F(RomWriter, NoiseThatDoesNotCompressStillGetsAWholeStream)
{
    std::mt19937 random(1);
    const std::string path = m_folder.Path("noise.png");
    WritePicture(path, 240, 160, [&](int, int) { return QColor::fromRgb(random() & 0xFFFFFF); });
    CPhotoList list;
    list.Add(path);
    const std::vector<Record> records = ParseBlock(Generate(list, 0), kStub.size());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_GT(records[0].n, 76800u);
    Bytes expected(kScreenPixelBytes);
    EncodePixels(*list.GetFirst()->GetPicture(), expected.data());
    EXPECT_EQ(records[0].pixels, expected);
}

// With no viewer bytes the block starts at offset 0. An empty viewer file is accepted, unlike a
// missing one.
TEST_F(RomWriter, EmptyStubGivesAnImageThatBeginsWithTheMagic)
{
    SetStub({});
    CPhotoList list;
    list.Add(Photo("a.png", 4, 4));
    const Bytes image = Generate(list, 0);
    EXPECT_EQ(ParseBlock(image, 0).size(), 1u);
}

// Two ways to have nothing to write: a list without items, and one whose items are a missing file
// and a file that is no picture. Both are tried on a new target and on an existing one.
TEST_F(RomWriter, NoPhotoWithAPictureFailsAndLeavesNoFile)
{
    CPhotoList empty;
    CPhotoList unreadable;
    unreadable.Add(m_folder.Path("missing.jpg"));
    WriteBytes(m_folder.Path("junk.png"), BytesOf("junk"));
    unreadable.Add(m_folder.Path("junk.png"));
    const Bytes old = BytesOf("an earlier image");
    WriteBytes(m_folder.Path("old.gba"), old);
    for (const CPhotoList* pList : {&empty, &unreadable}) {
        EXPECT_EQ(pList->GenerateRom(m_folder.Path("new.gba"), 0), 0);
        EXPECT_FALSE(std::filesystem::exists(m_folder.Path("new.gba")));
        EXPECT_EQ(pList->GenerateRom(m_folder.Path("old.gba"), 0), 0);
        EXPECT_EQ(ReadBytes(m_folder.Path("old.gba")), old);
    }
}

// The viewer is needed before anything may happen to the target, so neither an existing image is
// changed nor a new one begun.
TEST_F(RomWriter, MissingViewerLeavesTheTargetUntouched)
{
    const Bytes old = BytesOf("an earlier image");
    WriteBytes(m_folder.Path("out.gba"), old);
    std::filesystem::remove(m_folder.Path("KD.BIN"));
    CPhotoList list;
    list.Add(Photo("a.png", 4, 4));
    EXPECT_EQ(list.GenerateRom(m_folder.Path("out.gba"), 0), 0);
    EXPECT_EQ(ReadBytes(m_folder.Path("out.gba")), old);
    EXPECT_EQ(list.GenerateRom(m_folder.Path("new.gba"), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("new.gba")));
}

TEST_F(RomWriter, UnwritableTargetFails)
{
    CPhotoList list;
    list.Add(Photo("a.png", 4, 4));
    EXPECT_EQ(list.GenerateRom(m_folder.Path("no-such-folder/out.gba"), 0), 0);
}

TEST_F(RomWriter, FullDiskKeepsTheEarlierImage)
{
    KALIDOR_POSIX_ONLY("file size limit (RLIMIT_FSIZE) to stand in for a full disk");
    CPhotoList list;
    std::mt19937 random(3);
    const std::string path = m_folder.Path("noise.png");
    // Noise is used because it does not shrink: the image is certain to pass the 20000 bytes
    // allowed below, where a flat picture would fit.
    WritePicture(path, 240, 160, [&](int, int) { return QColor::fromRgb(random() & 0xFFFFFF); });
    list.Add(path);
    const Bytes old = BytesOf("an earlier image");
    WriteBytes(m_folder.Path("out.gba"), old);
    // Starts at a value that GenerateRom is not expected to return, so the later check for 0
    // proves that the call delivered it.
    int result = -1;
    {
        // The limit object lives only as long as this block, so the checks that follow run outside
        // it.
        FileSizeLimit full(20000);
        result = list.GenerateRom(m_folder.Path("out.gba"), 0);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(m_folder.Path("out.gba")), old);
    EXPECT_EQ(FilesIn(m_folder.Dir()), 3) << "KD.BIN, the photo and the image, nothing beside them";
}

TEST_F(RomWriter, ImageBeyondTheLargestCartridgeIsRefused)
{
    // Leaves 50 bytes below 32 MiB. The block header and one record head already need 16 + 56 =
    // 72, so the image is too large whatever the stream's length.
    Bytes stub(32u * 1024 * 1024 - 50, 0xAA);
    SetStub(stub);
    CPhotoList list;
    list.Add(Photo("a.png", 4, 4));
    EXPECT_EQ(list.GenerateRom(m_folder.Path("out.gba"), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("out.gba")));

    // Leaves room for the block header, one record head and 64 bytes of stored stream. A 4 x 4
    // picture has 32 bytes of pixels, and even an incompressible stream of that size fits in 64
    // with its padding.
    stub.resize(32u * 1024 * 1024 - 16 - 56 - 64);
    SetStub(stub);
    EXPECT_EQ(list.GenerateRom(m_folder.Path("out.gba"), 0), 1) << "an image that fits is written";
}

TEST_F(RomWriter, ProgressIsToldOfEachRecordWritten)
{
    CPhotoList list;
    list.Add(Photo("a.png", 240, 160));
    list.Add(m_folder.Path("missing.png"));
    list.Add(Photo("b.png", 10, 10));
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    RomOptions options;
    // The total counts records, not list items: three photos are listed, one is unreadable, so the
    // calls are 1 of 2 and 2 of 2.
    options.progress = [&](std::size_t nDone, std::size_t nTotal) {
        calls.emplace_back(nDone, nTotal);
    };
    ASSERT_EQ(list.GenerateRom(m_folder.Path("told.gba"), 0, options), 1);
    EXPECT_EQ(calls, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}, {2, 2}}));
    EXPECT_EQ(ReadBytes(m_folder.Path("told.gba")), Generate(list, 0))
        << "the same image as without";
}

// Checks what replacing a file could lose: a symbolic link given as target must stay a link with
// the image written behind it, and the image's permission bits must survive. A read-only image
// must be refused.
TEST_F(RomWriter, ReplacesAnImageAsAnEditorWould)
{
    KALIDOR_POSIX_ONLY("POSIX permission bits, nor symbolic links that every user may make");
    CPhotoList list;
    list.Add(Photo("a.png", 4, 4));
    std::filesystem::create_directories(m_folder.Path("images"));
    const std::string target = m_folder.Path("images/out.gba");
    WriteBytes(target, BytesOf("an earlier image"));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // The link's text is relative to the link's own folder, not to the working directory, so a
    // writer that follows it has to resolve it from there.
    std::filesystem::create_symlink("images/out.gba", m_folder.Path("album.gba"));

    ASSERT_EQ(list.GenerateRom(m_folder.Path("album.gba"), 0), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(m_folder.Path("album.gba")));
    EXPECT_EQ(ParseBlock(ReadBytes(target), kStub.size()).size(), 1u);
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permissions with the set-id and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    const Bytes image = ReadBytes(target);
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    // Only the image's own mode forbids the write, not its folders.
    ASSERT_EQ(chmod(m_folder.Dir().c_str(), 0777), 0);
    ASSERT_EQ(chmod(m_folder.Path("images").c_str(), 0777), 0);
    // Run without root, since root may write a file whatever its mode. The folders are open to
    // everyone, so replacing the file by a rename would succeed; the writer has to respect the
    // image's own mode.
    EXPECT_TRUE(RunWithoutRoot([&] {
        // Language 1 differs from the image already there, so a write that wrongly went through
        // would change the bytes. The count of one file shows that no temporary file stays in the
        // folder.
        return list.GenerateRom(m_folder.Path("album.gba"), 1) == 0 && ReadBytes(target) == image &&
               FilesIn(m_folder.Path("images")) == 1;
    }));
    EXPECT_EQ(ReadBytes(target), image);
}

// Opening a FIFO normally waits until the other end is opened too. The writer must notice what it
// was given and return 0 without waiting, both for the target and for the viewer, and must leave
// the FIFO in place.
TEST_F(RomWriter, AFifoIsNeitherTheViewerNorTheTarget)
{
#ifdef _WIN32
    KALIDOR_POSIX_ONLY("FIFOs");
#else
    CPhotoList list;
    list.Add(Photo("a.png", 4, 4));
    const std::string fifo = m_folder.Path("fifo.gba");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int result = -1;
    EXPECT_TRUE(ReturnsWithoutBlocking(fifo, [&] { result = list.GenerateRom(fifo, 0); }));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    std::filesystem::remove(m_folder.Path("KD.BIN"));
    ASSERT_EQ(mkfifo(m_folder.Path("KD.BIN").c_str(), 0600), 0);
    EXPECT_TRUE(ReturnsWithoutBlocking(m_folder.Path("KD.BIN"), [&] {
        result = list.GenerateRom(m_folder.Path("out.gba"), 0);
    }));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("out.gba")));
#endif
}

TEST_F(RomWriter, WriteRomTakesWhatItIsGivenAndOnlyPicturesThatFitTheScreen)
{
    // Large enough for the widest and the tallest picture below at three bytes a pixel, so those
    // are refused for their measurements and not for want of pixels.
    std::vector<std::uint8_t> pixels(241 * 161 * 3, 0xFF);
    const auto picture = [&](std::uint32_t layout, int w, int h, bool bPixels = true) {
        return PPL_Picture{layout, w, h, bPixels ? pixels.data() : nullptr, w, h};
    };
    const PPL_Picture good = picture(2, 3, 2);
    // One picture for each reason to leave a photo out: too wide, too high, no width, an unknown
    // layout and no pixels.
    const PPL_Picture unfit[] = {picture(2, 241, 1), picture(2, 1, 161), picture(2, 0, 1),
                                 picture(7, 2, 2), picture(2, 2, 2, false)};
    const std::string dated = Photo("dated.png", 1, 1);
    SetModificationTimeUtc(dated, 2004, 3, 14);

    std::vector<RomPhoto> photos{{nullptr, RGB(1, 2, 3), "none", dated}};
    // The loop variable is a reference on purpose: the photo keeps a pointer to the picture in the
    // array, where a copy would be gone before WriteRom reads it.
    for (const PPL_Picture& p : unfit)
        photos.push_back({&p, RGB(1, 2, 3), "unfit", dated});
    photos.push_back({&good, RGB(255, 255, 255), "\xC3\x89t\xC3\xA9 ok", dated});
    // Six of the seven photos are left out and the write still succeeds, because one record is
    // enough. Only when no record remains is the result 0.
    ASSERT_EQ(WriteRom(m_folder.Path("view.gba"), photos, 1), 1);

    std::uint32_t language = 0;
    const std::vector<Record> records =
        ParseBlock(ReadBytes(m_folder.Path("view.gba")), kStub.size(), &language);
    EXPECT_EQ(language, 1u);
    ASSERT_EQ(records.size(), 1u);
    ExpectRecord(records[0], 3, 2, 0xFFFF, "Ete ok");
    EXPECT_EQ(records[0].date, 0x0E0307D4u);
    // 3 x 2 pixels at two bytes each are 12 bytes, and white is 0xFFFF.
    EXPECT_EQ(records[0].pixels, Bytes(12, 0xFF));
}

// Pictures of what records meet, from a dot to the whole screen: flat, smooth,
// and noise whose stream is longer than its pixels; every seventh photo has
// none and gets no record. Enough records to go round the writer's buffers
// several times.
class ManyRecords : public RomWriter
{
protected:
    static constexpr std::size_t kPhotos = 56;

    void SetUp() override
    {
        // The base set-up comes first because it writes the viewer and sets the application
        // directory. All photos then share one dated file, since a missing file would be given
        // today's date and images written around midnight could differ.
        RomWriter::SetUp();
        const std::string dated = Photo("dated.png", 1, 1);
        std::mt19937 random(7);
        // Both vectors get their full size before the loop. The photos point into m_pictures, and
        // growing it later would leave those pointers dangling.
        m_pixels.resize(kPhotos);
        m_pictures.resize(kPhotos);
        for (std::size_t i = 0; i < kPhotos; ++i) {
            // The fixed seed gives the same sizes and noise in every run. Photo 0 meets all three
            // conditions and is full-screen noise, the largest kind of record; later tests rely on
            // that.
            const int w = i % 3 == 0 ? 240 : int(1 + random() % 240);
            const int h = i % 5 == 0 ? 160 : int(1 + random() % 160);
            Bytes& pixels = m_pixels[i];
            pixels.resize(std::size_t(w) * std::size_t(h) * 3);
            for (std::size_t at = 0; at < pixels.size(); ++at)
                pixels[at] = i % 4 == 0 ? std::uint8_t(random())
                             : i % 4 == 1 ? std::uint8_t(i * 9)
                                          : std::uint8_t(at / 3 % std::size_t(w) + at / 700);
            m_pictures[i] = PPL_Picture{2, w, h, pixels.data(), w, h};
            // Photos 3, 10, 17 and so on up to 52 have no picture: eight of 56, which leaves 48
            // records.
            m_photos.push_back({i % 7 == 3 ? nullptr : &m_pictures[i], RGB(i, 2 * i, 3 * i),
                                "photo " + std::to_string(i), dated});
        }
    }
    std::size_t Records() const
    {
        return std::size_t(std::count_if(m_photos.begin(), m_photos.end(),
                                          [](const RomPhoto& p) { return p.pPicture != nullptr; }));
    }
    int Write(const std::string& strName, unsigned nThreads,
              const std::function<void(std::size_t, std::size_t)>& progress = {})
    {
        RomOptions options;
        options.nThreads = nThreads;
        options.progress = progress;
        return WriteRom(m_folder.Path(strName), m_photos, 0, options);
    }

    std::vector<Bytes> m_pixels;
    std::vector<PPL_Picture> m_pictures;
    std::vector<RomPhoto> m_photos;
    // Taken when the fixture is made, which happens on the thread that runs the test, so progress
    // calls can be compared with it.
    const std::thread::id m_caller = std::this_thread::get_id();
};

TEST_F(ManyRecords, AnyNumberOfThreadsWritesTheImageOfOne)
{
    ASSERT_EQ(Write("one.gba", 1), 1);
    const Bytes one = ReadBytes(m_folder.Path("one.gba"));
    const std::vector<Record> records = ParseBlock(one, kStub.size());
    ASSERT_EQ(records.size(), Records());
    std::size_t nRecord = 0;
    for (const RomPhoto& photo : m_photos) {
        if (photo.pPicture == nullptr)
            continue;
        // Starts at the size of a whole screen because EncodePixels tells the length only when it
        // is done, then shrinks to that length.
        Bytes expected(kScreenPixelBytes);
        expected.resize(EncodePixels(*photo.pPicture, expected.data()));
        Bytes stream(compressBound(uLong(expected.size())));
        uLongf n = uLongf(stream.size());
        ASSERT_EQ(compress2(stream.data(), &n, expected.data(), uLong(expected.size()), 9), Z_OK);
        stream.resize(n);
        // Advances only for photos with a picture, which keeps records and photos paired although
        // the image has no trace of the others.
        const Record& record = records[nRecord++];
        EXPECT_EQ(record.pixels, expected) << photo.strTitle;
        EXPECT_EQ(record.stream, stream) << photo.strTitle << ": compress2's own stream";
        EXPECT_EQ(record.title, photo.strTitle);
    }

    std::vector<std::pair<std::size_t, std::size_t>> expectedCalls;
    for (std::size_t i = 1; i <= Records(); ++i)
        expectedCalls.emplace_back(i, Records());
    // 200 threads are more than the 48 records. Whatever the number, the bytes, the order of the
    // progress calls and the calling thread must match the run with one thread.
    for (const unsigned nThreads : {2u, 3u, 8u, 200u, 0u}) {
        std::vector<std::pair<std::size_t, std::size_t>> calls;
        bool bOnCaller = true;
        ASSERT_EQ(Write("many.gba", nThreads,
                        [&](std::size_t nDone, std::size_t nTotal) {
                            calls.emplace_back(nDone, nTotal);
                            bOnCaller = bOnCaller && std::this_thread::get_id() == m_caller;
                        }),
                  1)
            << nThreads;
        EXPECT_EQ(ReadBytes(m_folder.Path("many.gba")), one) << nThreads << " threads";
        EXPECT_EQ(calls, expectedCalls) << nThreads << " threads";
        EXPECT_TRUE(bOnCaller) << nThreads << " threads";
    }
}

// A write that fails part-way, with workers still compressing the records
// ahead, leaves the earlier image and nothing beside it, and returns.
TEST_F(ManyRecords, AFailurePartWayStopsTheThreadsAndKeepsTheEarlierImage)
{
    ASSERT_EQ(Write("one.gba", 1), 1);
    const std::size_t nBlock = ReadBytes(m_folder.Path("one.gba")).size() - kStub.size();
    // Removed before the files are counted, so the folder holds only the viewer, the dated photo
    // and the earlier image.
    std::filesystem::remove(m_folder.Path("one.gba"));
    const Bytes old = BytesOf("an earlier image");
    WriteBytes(m_folder.Path("out.gba"), old);
    const std::ptrdiff_t nFiles = FilesIn(m_folder.Dir());

    const struct
    {
        const char* szWhat;
        std::function<int()> write;
    } cases[] = {
#ifndef _WIN32 // Windows has no file size limit to stand in for a full disk
        {"a full disk half-way",
         [&] {
             // Allows the viewer and half of the block, so the write fails with records already
             // written and others still to come.
             const FileSizeLimit full(kStub.size() + nBlock / 2);
             return Write("out.gba", 8);
         }},
#endif
        {"the largest cartridge passed half-way",
         [&] {
             // The viewer takes all but half a block of the largest size, so the whole image would
             // be half a block too long. The usual viewer is put back before returning, for the
             // sake of the file checks and the next case.
             SetStub(Bytes(KD_MAX_CARTRIDGE_BYTES - nBlock / 2, 0xAA));
             const int result = Write("out.gba", 8);
             SetStub(kStub);
             return result;
         }},
        {"a progress that throws",
         [&] {
             // The exception must come out of WriteRom unchanged. Catching it gives the 0 that the
             // table expects, while a call that returns normally gives -1 and fails the case.
             try {
                 Write("out.gba", 8, [](std::size_t nDone, std::size_t) {
                     if (nDone == 5)
                         throw std::runtime_error("cancelled");
                 });
             }
             catch (const std::runtime_error&) {
                 return 0;
             }
             return -1;
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.write(), 0) << c.szWhat;
        EXPECT_EQ(ReadBytes(m_folder.Path("out.gba")), old) << c.szWhat;
        EXPECT_EQ(FilesIn(m_folder.Dir()), nFiles) << c.szWhat;
    }
}

// Records made ahead, each on whichever thread loaded its photo, give the
// image WriteRom writes, with the same progress; the photos without a picture
// have no record and are left out as WriteRom leaves them.
TEST_F(ManyRecords, ReadyRecordsGiveWriteRomsImage)
{
    ASSERT_EQ(Write("one.gba", 1), 1);
    // Sized beforehand so that the threads can store their results without a lock: each one writes
    // only its own elements.
    std::vector<RomRecord> records(m_photos.size());
    {
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < 3; ++t)
            threads.emplace_back([&, t] {
                for (std::size_t i = t; i < m_photos.size(); i += 3)
                    records[i] = EncodeRomRecord(m_photos[i]);
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    for (std::size_t i = 0; i < m_photos.size(); ++i)
        EXPECT_EQ(records[i].bytes.empty(), m_photos[i].pPicture == nullptr) << i;

    std::vector<std::pair<std::size_t, std::size_t>> calls;
    RomOptions options;
    options.progress = [&](std::size_t nDone, std::size_t nTotal) { calls.emplace_back(nDone, nTotal); };
    ASSERT_EQ(WriteRomRecords(m_folder.Path("ready.gba"), records, 0, options), 1);
    EXPECT_EQ(ReadBytes(m_folder.Path("ready.gba")), ReadBytes(m_folder.Path("one.gba")));
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_EQ(calls.size(), Records());
    EXPECT_EQ(calls.back(), std::make_pair(Records(), Records()));
}

// A record made while its picture's rows come in is EncodeRomRecord's
// however the rows are cut, told again or past the last, and on whichever
// thread they are deflated, in either mapping.
TEST_F(ManyRecords, RecordsMadeAsRowsComeAreThoseMadeWhole)
{
    using Feed = std::function<void(CRecordStream&, const PPL_Picture&)>;
    // Each entry feeds a stream in its own way before Finish. The numbers passed are counts of
    // rows from the top, not row indexes or amounts added.
    const struct {
        const char* szWhat;
        Feed feed;
    } cuts[] = {
        {"no rows before Finish", [](CRecordStream&, const PPL_Picture&) {}},
        {"row by row, each deflated at once",
         [](CRecordStream& stream, const PPL_Picture& picture) {
             for (int y = 1; y <= picture.height; ++y) {
                 stream.TakeRows(picture, y);
                 stream.DeflateTaken(y);
             }
         }},
        {"uneven pieces, deflated a piece behind",
         [](CRecordStream& stream, const PPL_Picture& picture) {
             // For a height of 160 the rows are taken up to 22, 80 and 159 while deflating reaches
             // only 80, so Finish has to take the last row and deflate the rest. Heights under 7
             // make the first count 0.
             const int h = picture.height;
             stream.TakeRows(picture, h / 7);
             stream.TakeRows(picture, h / 2);
             stream.DeflateTaken(h / 7);
             stream.TakeRows(picture, h - 1);
             stream.DeflateTaken(h / 2);
         }},
        {"told again and past the last", [](CRecordStream& stream, const PPL_Picture& picture) {
             // A smaller count after a larger one must not undo or repeat rows, and a count beyond
             // the height must stop at the last row. For 160 rows the calls say 53, 40 and then
             // 169.
             stream.TakeRows(picture, picture.height / 3);
             stream.TakeRows(picture, picture.height / 4);
             stream.DeflateTaken(picture.height / 4);
             stream.TakeRows(picture, picture.height + 9);
             stream.DeflateTaken(picture.height);
         }},
        {"deflated on another thread as more are taken",
         [](CRecordStream& stream, const PPL_Picture& picture) {
             const int h = picture.height;
             stream.TakeRows(picture, h / 3);
             // The rows to be deflated are taken before the thread starts, while the rest are
             // taken alongside it. The join must come before Finish, which needs the stream to
             // itself.
             std::thread deflating([&] { stream.DeflateTaken(h / 3); });
             stream.TakeRows(picture, h);
             deflating.join();
         }},
    };
    // The photo is copied in the inner loop so that its mapping can be set without changing the
    // fixture's photos.
    for (const ColorMapping mapping : {ColorMapping::Plain, ColorMapping::OriginalGbaScreen})
        for (RomPhoto photo : m_photos) {
            if (photo.pPicture == nullptr)
                continue;
            photo.mapping = mapping;
            const RomRecord whole = EncodeRomRecord(photo);
            ASSERT_TRUE(whole.bOk);
            for (const auto& cut : cuts) {
                CRecordStream stream(mapping);
                cut.feed(stream, *photo.pPicture);
                const RomRecord record = stream.Finish(photo);
                EXPECT_TRUE(record.bOk) << cut.szWhat;
                EXPECT_EQ(record.bytes, whole.bytes)
                    << cut.szWhat << ", " << photo.strTitle << ", mapping " << int(mapping);
            }
        }
}

// Rows of another picture, or in another mapping, than the photo's at Finish
// are not the record's: it is made anew. A photo without a picture has none.
TEST_F(ManyRecords, ARecordStreamFinishedWithAnotherPhotoStartsOver)
{
    const RomPhoto& first = m_photos[0];
    RomPhoto second = m_photos[1];
    ASSERT_NE(first.pPicture, nullptr);
    ASSERT_NE(second.pPicture, nullptr);
    // Half of the first photo is already taken and deflated when Finish gets the second one. Any
    // of it left in the stream would show as a difference from the record made whole.
    CRecordStream other(ColorMapping::Plain);
    other.TakeRows(*first.pPicture, first.pPicture->height / 2);
    other.DeflateTaken(first.pPicture->height / 2);
    EXPECT_EQ(other.Finish(second).bytes, EncodeRomRecord(second).bytes);

    // Here the picture is the same and only the mapping differs, so comparing pictures alone would
    // not reveal that the rows already taken are unusable.
    second.mapping = ColorMapping::OriginalGbaScreen;
    CRecordStream remapped(ColorMapping::Plain);
    remapped.TakeRows(*second.pPicture, second.pPicture->height / 2);
    remapped.DeflateTaken(second.pPicture->height / 2);
    EXPECT_EQ(remapped.Finish(second).bytes, EncodeRomRecord(second).bytes);

    CRecordStream none(ColorMapping::Plain);
    const RomRecord empty = none.Finish(m_photos[3]);
    ASSERT_EQ(m_photos[3].pPicture, nullptr);
    // No bytes but bOk set means a photo without a record, which is no failure. A record that
    // could not be made has no bytes either, and only bOk tells the two apart.
    EXPECT_TRUE(empty.bytes.empty());
    EXPECT_TRUE(empty.bOk);
}

// The block in memory, from the records made ahead, is what the image
// holds after the viewer, in either language; a block is refused for want of
// a record, and made for photos without a record (the block of no photos) and
// for a list too large for a cartridge, which the viewer then shows as far as
// a cartridge goes.
TEST_F(ManyRecords, BlockInMemoryIsTheImagesAfterTheViewer)
{
    std::vector<RomRecord> records;
    for (const RomPhoto& photo : m_photos)
        records.push_back(EncodeRomRecord(photo));
    for (int nLanguage : {0, 1}) {
        ASSERT_EQ(WriteRom(m_folder.Path("out.gba"), m_photos, nLanguage), 1);
        const Bytes image = ReadBytes(m_folder.Path("out.gba"));
        // The block is compared with the image from the end of the viewer on, so header, records
        // and padding must all agree.
        const auto block = MakePhotosBlock(records, nLanguage);
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(*block, Bytes(image.begin() + std::ptrdiff_t(kStub.size()), image.end())) << nLanguage;
    }

    std::vector<RomRecord> changed = records;
    changed[5] = RomRecord{{}, false};
    EXPECT_FALSE(MakePhotosBlock(changed, 0).has_value()) << "a record that could not be made";
    const PhotosBlockHeader none = MakePhotosBlockHeader(1, 0);
    // Four default records have no bytes and are left out, so the block is just a header with
    // language 1 and a count of 0. WriteRomRecords refuses the same records.
    EXPECT_EQ(MakePhotosBlock(std::vector<RomRecord>(4), 1), Bytes(none.begin(), none.end()));

    std::vector<RomRecord> large(2);
    // The first record alone fills a cartridge, so the block is certainly beyond the limit, yet it
    // must be made in full: the header, this record and the real one after it.
    large[0].bytes.assign(KD_MAX_CARTRIDGE_BYTES, 1);
    large[1] = records[0];
    const auto block = MakePhotosBlock(large, 0);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->size(), KD_BLOCK_HEADER_BYTES + KD_MAX_CARTRIDGE_BYTES + records[0].bytes.size());
}

// The ready records are refused where WriteRom refuses, and for a record that
// could not be made: the earlier image stays and nothing is left beside it.
TEST_F(ManyRecords, ReadyRecordsAreRefusedAsWriteRomRefuses)
{
    std::vector<RomRecord> records;
    for (const RomPhoto& photo : m_photos)
        records.push_back(EncodeRomRecord(photo));
    const Bytes old = BytesOf("an earlier image");
    WriteBytes(m_folder.Path("out.gba"), old);
    const std::ptrdiff_t nFiles = FilesIn(m_folder.Dir());

    // Works on a copy, so a case that spoils the records cannot affect the next one.
    const auto WriteChanged = [&](const std::function<void(std::vector<RomRecord>&)>& change) {
        std::vector<RomRecord> changed = records;
        change(changed);
        return WriteRomRecords(m_folder.Path("out.gba"), changed, 0);
    };
    const struct
    {
        const char* szWhat;
        std::function<int()> write;
    } cases[] = {
        {"a record that could not be made",
         [&] {
             return WriteChanged([](std::vector<RomRecord>& r) { r[5] = RomRecord{{}, false}; });
         }},
        {"no photo with a picture",
         [&] { return WriteChanged([](std::vector<RomRecord>& r) { r.assign(4, RomRecord{}); }); }},
        {"the viewer missing",
         [&] {
             std::filesystem::remove(m_folder.Path("KD.BIN"));
             const int result = WriteChanged([](std::vector<RomRecord>&) {});
             // Restored before returning, because the file count taken at the start includes the
             // viewer.
             SetStub(kStub);
             return result;
         }},
        {"the largest cartridge passed",
         [&] {
             // Less room remains than the first record needs, so the limit is already passed
             // within that record.
             SetStub(Bytes(KD_MAX_CARTRIDGE_BYTES - records[0].bytes.size() / 2, 0xAA));
             const int result = WriteChanged([](std::vector<RomRecord>&) {});
             SetStub(kStub);
             return result;
         }},
#ifndef _WIN32 // Windows has no file size limit to stand in for a full disk
        {"a full disk half-way",
         [&] {
             // The first record is full-screen noise of more than 76800 bytes and still fits, so
             // the limit is met in a later one, after data has been written.
             const FileSizeLimit full(kStub.size() + 100000);
             return WriteChanged([](std::vector<RomRecord>&) {});
         }},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.write(), 0) << c.szWhat;
        EXPECT_EQ(ReadBytes(m_folder.Path("out.gba")), old) << c.szWhat;
        EXPECT_EQ(FilesIn(m_folder.Dir()), nFiles) << c.szWhat;
    }
}

} // namespace
