// SPDX-License-Identifier: MIT
// The records a list's photos hold are those the writer makes: a photo at
// Fit, not turned, with its title and no list setting gives today's image
// byte for byte, loaded on the calling thread or on workers; colour, caption
// and "Date taken" change only their words; a new framing is loaded again.
// The gauge's count is the written image's size, and Generate tells why it
// writes nothing, refusing any image past the cartridge. The console's block
// is the image's, from the same records, nothing encoded again.

#include "ExifJpeg.h"
#include "KeptWorkingDirectory.h"
#include "TestFiles.h"
#include "cartridge/AppDirectory.h"
#include "cartridge/PhotosBlock.h"
#include "cartridge/RecordEncoding.h"
#include "cartridge/RomWriter.h"
#include "cartridge/TitleFolding.h"
#include "cartridge/kd_format.h"
#include "model/PhotoList.h"
#include "model/PhotoLoad.h"
#include "model/PhotoLoading.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

const Bytes kStub = {0x2E, 0x00, 0x00, 0xEA, 'K', 'D', 0x01, 0x02};

class PhotoRecords : public KeptWorkingDirectory {
protected:
    void SetUp() override
    {
        KeptWorkingDirectory::SetUp();
        WriteBytes(m_folder.Path("KD.BIN"), kStub);
        std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", m_folder.Dir().c_str());
    }

    // Photos of different sizes and contents, one of them a JPEG taken on
    // 17 May 2023 and copied in 2026.
    std::vector<std::string> Photos()
    {
        std::vector<std::string> paths;
        for (int i = 0; i < 5; ++i) {
            paths.push_back(m_folder.Path("p" + std::to_string(i) + ".png"));
            WritePicture(paths.back(), 200 + 97 * i, 150 + 61 * i, [i](int x, int y) {
                return QColor((x * (i + 2)) % 256, (y * 3) % 256, (x ^ y) % 256);
            });
        }
        paths.push_back(m_folder.Path("taken.jpg"));
        WriteBytes(paths.back(),
                   JpegWithExif(QImage(640, 480, QImage::Format_RGB32), 1, "2023:05:17 10:30:00"));
        for (const std::string& path : paths)
            SetModificationTimeUtc(path, 2026, 3, 4);
        return paths;
    }

    // The image as WriteRom makes it from each photo's picture, colour and caption.
    Bytes TodaysImage(const CPhotoList& list)
    {
        std::vector<RomPhoto> photos;
        for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
            photos.push_back({p->GetPicture(), p->GetColor(), p->GetCaption(), p->GetFullPath()});
        EXPECT_EQ(WriteRom(m_folder.Path("today.gba"), photos, 0), 1);
        return ReadBytes(m_folder.Path("today.gba"));
    }

    Bytes Generated(const CPhotoList& list)
    {
        GenerateReport report;
        EXPECT_EQ(list.GenerateRom(m_folder.Path("out.gba"), 0, RomOptions{}, &report), 1);
        EXPECT_EQ(report.error, RomError::None);
        return ReadBytes(m_folder.Path("out.gba"));
    }

    // Where record i's words begin in an image of kStub.
    static std::size_t RecordAt(const Bytes& image, std::size_t nRecord)
    {
        std::size_t at = kStub.size() + KD_BLOCK_HEADER_BYTES;
        for (std::size_t i = 0; i < nRecord; ++i)
            at += KD_RECORD_HEADER_BYTES + ReadU32(image, at + KD_RECORD_STORED_SIZE_OFFSET);
        return at;
    }

    TempFolder m_folder;
};

TEST_F(PhotoRecords, DefaultPhotosGiveTodaysImageHoweverTheyWereLoaded)
{
    const std::vector<std::string> paths = Photos();
    CPhotoList added;
    for (const std::string& path : paths)
        added.Add(path);
    added.SaveAs(m_folder.Path("album.pl"));

    CPhotoList opened;
    ASSERT_EQ(opened.Open(m_folder.Path("album.pl"), false), 1);
    EXPECT_EQ(LoadPendingPictures(opened), int(paths.size()));

    const Bytes today = TodaysImage(added);
    EXPECT_EQ(Generated(added), today);
    EXPECT_EQ(Generated(opened), today);
    EXPECT_EQ(added.GetCartridgeUse().nImageBytes, today.size());
    EXPECT_EQ(added.GetCartridgeUse().nRecords, paths.size());
}

TEST_F(PhotoRecords, ColourAndCaptionChangeOnlyTheirWords)
{
    CPhotoList list;
    for (const std::string& path : Photos())
        list.Add(path);
    const Bytes before = Generated(list);
    CPhotoItem* second = list.GetFirst()->GetNext();
    const std::vector<std::uint8_t> stream(second->GetRecord().bytes.begin() +
                                               KD_RECORD_HEADER_BYTES,
                                           second->GetRecord().bytes.end());
    second->SetColor(RGB(10, 200, 30));
    second->SetCaption("\xC3\x89t\xC3\xA9 \xC3\xA0 la plage, un tr\xC3\xA8s long titre");
    const Bytes after = Generated(list);
    EXPECT_EQ(after, TodaysImage(list));
    ASSERT_EQ(after.size(), before.size());
    const std::size_t at = RecordAt(after, 1);
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < at + KD_RECORD_COLOR_OFFSET || i >= at + KD_RECORD_HEADER_BYTES ||
            (i >= at + KD_RECORD_DATE_OFFSET && i < at + KD_RECORD_TITLE_OFFSET)) {
            ASSERT_EQ(after[i], before[i]) << i;
        }
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[at + KD_RECORD_TITLE_OFFSET])),
              "Ete a la plage, un tres ");
    EXPECT_EQ(FoldedTitleText(second->GetCaption()), "Ete a la plage, un tres ");
    // The photo's record itself is not made again.
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(),
                           second->GetRecord().bytes.begin() + KD_RECORD_HEADER_BYTES));
}

// A photo's record marked where an encoding would not give the same byte:
// the block holds the mark, so opening the console made no record again. A
// photo without a record (its file gone) is left out as Generate leaves it.
TEST_F(PhotoRecords, TheConsoleBlockIsTheImagesFromTheRecordsHeld)
{
    const std::vector<std::string> paths = Photos();
    CPhotoList list;
    for (const std::string& path : paths)
        list.Add(path);
    list.Insert(m_folder.Path("gone.png"), list.GetFirst()->GetNext());
    list.SetDateTaken(true);
    CPhotoItem* pLast = list.GetFirst();
    while (pLast->GetNext() != nullptr)
        pLast = pLast->GetNext();
    pLast->SetColor(RGB(10, 200, 30));
    pLast->SetCaption("Aqua, jumpy puppy");

    CPhotoItem* pFirst = list.GetFirst();
    PhotoLoad load = LoadPhoto(pFirst->GetLoadPath(), pFirst->GetFrame(), ColorMapping::Plain);
    ASSERT_GT(load.record.bytes.size(), KD_RECORD_HEADER_BYTES + 10);
    load.record.bytes[KD_RECORD_HEADER_BYTES + 10] ^= 0x5A;
    pFirst->SetLoad(std::move(load));
    const Bytes marked = pFirst->GetRecord().bytes;

    const std::vector<std::uint8_t> block = list.MakeConsoleBlock(0);
    const Bytes image = Generated(list);
    ASSERT_GT(image.size(), kStub.size());
    EXPECT_EQ(block, Bytes(image.begin() + std::ptrdiff_t(kStub.size()), image.end()));
    EXPECT_EQ(ReadU32(block, KD_BLOCK_COUNT_OFFSET), paths.size());
    // Its pixels' stream as held; the words before it are labelled anew.
    const auto stream = block.begin() + KD_BLOCK_HEADER_BYTES + KD_RECORD_HEADER_BYTES;
    EXPECT_TRUE(std::equal(marked.begin() + KD_RECORD_HEADER_BYTES, marked.end(), stream));
    const std::size_t at = RecordAt(image, paths.size() - 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[at + KD_RECORD_TITLE_OFFSET])),
              "Aqua, jumpy puppy");
}

TEST_F(PhotoRecords, DateTakenWritesTheExifDateWhereThereIsOne)
{
    CPhotoList list;
    for (const std::string& path : Photos())
        list.Add(path);
    const std::uint32_t copied = PackDate(2026, 3, 4);
    const std::uint32_t taken = PackDate(2023, 5, 17);
    for (const bool bDateTaken : {false, true}) {
        list.SetDateTaken(bDateTaken);
        const Bytes image = Generated(list);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(ReadU32(image, RecordAt(image, i) + KD_RECORD_DATE_OFFSET),
                      bDateTaken && i == 5 ? taken : copied)
                << i;
    }
}

TEST_F(PhotoRecords, ANewFramingIsLoadedAgainAndTheDefaultGivesTheOldRecordBack)
{
    const std::string path = Photos()[3];
    CPhotoList list;
    list.Add(path);
    CPhotoItem* photo = list.GetFirst();
    const std::vector<std::uint8_t> fitted = photo->GetRecord().bytes;
    const PhotoFrame frames[] = {{FrameMode::Fill, 0, 0, PhotoFrame::kCropOne},
                                 PhotoFrame{}.Turned(1)};
    for (const PhotoFrame& frame : frames) {
        photo->SetFrame(frame);
        EXPECT_EQ(photo->GetStatus(), PictureStatus::Pending);
        EXPECT_EQ(photo->GetPicture(), nullptr);
        EXPECT_EQ(photo->GetRecordBytes(), 0u);
        EXPECT_EQ(LoadPendingPictures(list), 1);
        ASSERT_NE(photo->GetPicture(), nullptr);
        PictureStatus status = PictureStatus::Pending;
        const PicturePtr alone(PPL_LoadFramedPicture(path.c_str(), 240, 160, frame, &status));
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(photo->GetPicture()->width, alone->width);
        EXPECT_EQ(photo->GetPicture()->height, alone->height);
        EXPECT_NE(photo->GetRecord().bytes, fitted);
        EXPECT_EQ(Generated(list), TodaysImage(list));
    }
    photo->SetFrame(PhotoFrame{});
    photo->LoadPicture();
    EXPECT_EQ(photo->GetRecord().bytes, fitted);
}

// A lossy WebP's record, made beside its decode from the rows libwebp gives
// as it goes, is the record made from the picture afterwards, in either
// mapping, loaded alone or by the batch's workers; so is a JPEG's, made after.
// A WebP cut short is damaged, whatever rows it told.
TEST_F(PhotoRecords, ARecordMadeBesideTheDecodeIsTheOneMadeAfter)
{
    QImage noisy(1200, 800, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixelColor(x, y, QColor((x * y) % 256, (x ^ y) % 256, (x + 3 * y) % 256));
    const std::string webp = m_folder.Path("noisy.webp"), jpeg = m_folder.Path("noisy.jpg");
    ASSERT_TRUE(noisy.save(QString::fromStdString(webp), "WEBP", 90));
    ASSERT_TRUE(noisy.save(QString::fromStdString(jpeg), "JPEG", 90));
    ASSERT_GT(ReadBytes(webp).size(), 3u * 16 * 1024) << "comes to libwebp in pieces";
    for (const ColorMapping mapping : {ColorMapping::Plain, ColorMapping::OriginalGbaScreen})
        for (const std::string& path : {webp, jpeg}) {
            const PhotoLoad load = LoadPhoto(path, PhotoFrame{}, mapping);
            ASSERT_NE(load.pPicture, nullptr) << path;
            EXPECT_TRUE(load.record.bOk);
            EXPECT_EQ(load.record.bytes, PhotoRecord(*load.pPicture, path, mapping).bytes)
                << path << ", mapping " << int(mapping);

            CPhotoList list;
            list.SetOriginalGbaScreen(mapping == ColorMapping::OriginalGbaScreen);
            list.Add(path);
            list.GetFirst()->SetFrame(PhotoFrame{}.Turned(1));
            list.GetFirst()->SetFrame(PhotoFrame{});
            ASSERT_EQ(LoadPendingPictures(list), 1);
            EXPECT_EQ(list.GetFirst()->GetRecord().bytes, load.record.bytes) << path;
        }

    // Cut short after rows were told: no picture, no record, the file damaged.
    Bytes cut = ReadBytes(webp);
    cut.resize(cut.size() * 3 / 5);
    WriteBytes(m_folder.Path("cut.webp"), cut);
    const PhotoLoad load = LoadPhoto(m_folder.Path("cut.webp"), PhotoFrame{}, ColorMapping::Plain);
    EXPECT_EQ(load.pPicture, nullptr);
    EXPECT_EQ(load.status, PictureStatus::Damaged);
    EXPECT_TRUE(load.record.bytes.empty());
}

TEST_F(PhotoRecords, GenerateNamesTheCauseOfAFailure)
{
    const std::vector<std::string> paths = Photos();
    const auto Listed = [&](std::vector<std::string> names) {
        auto list = std::make_unique<CPhotoList>();
        for (const std::string& name : names)
            list->Add(name);
        return list;
    };
    const struct {
        const char* name;
        std::unique_ptr<CPhotoList> list;
        std::function<void()> prepare;
        std::string target;
        RomError error;
    } cases[] = {
        {"an empty list", Listed({}), [] {}, m_folder.Path("x.gba"), RomError::NoPicture},
        {"no photo with a picture", Listed({m_folder.Path("missing.png")}), [] {},
         m_folder.Path("x.gba"), RomError::NoPicture},
        {"KD.BIN missing", Listed({paths[0]}),
         [&] { std::filesystem::remove(m_folder.Path("KD.BIN")); }, m_folder.Path("x.gba"),
         RomError::ViewerMissing},
        {"a folder that is not there", Listed({paths[0]}), [] {}, m_folder.Path("none/x.gba"),
         RomError::NotWritable},
        {"a folder as the target", Listed({paths[0]}), [] {}, m_folder.Dir(),
         RomError::NotWritable},
    };
    for (const auto& c : cases) {
        WriteBytes(m_folder.Path("KD.BIN"), kStub);
        c.prepare();
        GenerateReport report;
        EXPECT_EQ(c.list->GenerateRom(c.target, 0, RomOptions{}, &report), 0) << c.name;
        EXPECT_EQ(report.error, c.error) << c.name;
        EXPECT_FALSE(std::filesystem::exists(m_folder.Path("x.gba"))) << c.name;
    }
}

TEST_F(PhotoRecords, PastTheCartridgeNothingIsWrittenAndTheFirstThatFitCanBe)
{
    CPhotoList list;
    for (const std::string& path : Photos())
        list.Add(path);
    // A viewer that leaves room for the first two records and 3 bytes more.
    const std::uint64_t nTwo =
        list.GetFirst()->GetRecordBytes() + list.GetFirst()->GetNext()->GetRecordBytes();
    const std::uint64_t nViewer = kCartridgeBytes - KD_BLOCK_HEADER_BYTES - nTwo - 3;
    WriteBytes(m_folder.Path("KD.BIN"), Bytes(nViewer, 0x55));

    const CartridgeUse use = list.GetCartridgeUse();
    EXPECT_EQ(use.level, CartridgeLevel::TooLarge);
    EXPECT_EQ(use.nFitting, 2u);
    GenerateReport report;
    EXPECT_EQ(list.GenerateRom(m_folder.Path("big.gba"), 0, RomOptions{}, &report), 0);
    EXPECT_EQ(report.error, RomError::TooLarge);
    EXPECT_EQ(report.nFitting, 2u);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("big.gba")));

    EXPECT_EQ(list.GenerateRom(m_folder.Path("big.gba"), 0, RomOptions{}, &report, report.nFitting),
              1);
    EXPECT_EQ(std::filesystem::file_size(m_folder.Path("big.gba")), kCartridgeBytes - 3);

    // Three bytes short of the end is within the flash cartridges' margin.
    while (list.GetFirst()->GetNext()->GetNext() != nullptr)
        list.Delete(list.GetFirst()->GetNext()->GetNext());
    EXPECT_EQ(list.GetCartridgeUse().level, CartridgeLevel::NearlyFull);
    EXPECT_EQ(list.GetCartridgeUse().nImageBytes, kCartridgeBytes - 3);
    EXPECT_EQ(list.GetCartridgeUse().nFitting, 2u);
}

TEST_F(PhotoRecords, LoadingThatStopsPastTheCartridgeStillKnowsHowManyFit)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        paths.push_back(m_folder.Path("n" + std::to_string(i) + ".png"));
        WritePicture(paths.back(), 240, 160, [i](int x, int y) {
            return QColor::fromRgb(std::uint32_t((x * 7919 + y * 104729 + i) * 2654435761u));
        });
    }
    CPhotoList whole;
    for (const std::string& path : paths)
        whole.Insert(path, nullptr);
    LoadPendingPictures(whole);
    std::uint64_t nFirst = 0;
    const CPhotoItem* p = whole.GetFirst();
    for (int i = 0; i < 5; ++i, p = p->GetNext())
        nFirst += p->GetRecordBytes();
    WriteBytes(m_folder.Path("KD.BIN"), Bytes(kCartridgeBytes - KD_BLOCK_HEADER_BYTES - nFirst, 0));
    ASSERT_EQ(whole.GetCartridgeUse().nFitting, 5u);

    // A long album of the same photos: the loading stops at the cut, far
    // before the end, and what loaded keeps its record, not its picture.
    constexpr std::size_t kEntries = 5000;
    CPhotoList stopped;
    for (std::size_t i = 0; i < kEntries; ++i)
        stopped.Insert(paths[i % paths.size()], nullptr);
    LoadPendingPictures(stopped, {}, LoadFor::Image);
    EXPECT_EQ(stopped.GetCartridgeUse().level, CartridgeLevel::TooLarge);
    EXPECT_EQ(stopped.GetCartridgeUse().nFitting, 5u);
    std::size_t nPlace = 0;
    std::size_t nSettled = 0;
    for (const CPhotoItem* q = stopped.GetFirst(); q != nullptr; q = q->GetNext(), ++nPlace) {
        if (nPlace <= 5) {
            EXPECT_EQ(q->GetStatus(), PictureStatus::Loaded) << nPlace;
        }
        if (q->GetStatus() == PictureStatus::Pending)
            continue;
        ++nSettled;
        EXPECT_EQ(q->GetPicture(), nullptr) << nPlace;
        EXPECT_GT(q->GetRecordBytes(), 0u) << nPlace;
    }
    EXPECT_LT(nSettled, kEntries / 10);

    // The image of the photos that fit is the one of a list of them loaded whole.
    CPhotoList five;
    for (int i = 0; i < 5; ++i)
        five.Insert(paths[std::size_t(i)], nullptr);
    LoadPendingPictures(five);
    ASSERT_EQ(five.GenerateRom(m_folder.Path("five.gba"), 0), 1);
    RomOptions options;
    GenerateReport report;
    ASSERT_EQ(stopped.GenerateRom(m_folder.Path("stopped.gba"), 0, options, &report, 5), 1);
    EXPECT_EQ(ReadBytes(m_folder.Path("stopped.gba")), ReadBytes(m_folder.Path("five.gba")));
}

} // namespace
