// SPDX-License-Identifier: MIT
// A photo cut short or rewritten in place while it loads, as a sync client or a
// re-export does it, either loads whole or gives no picture and says it is
// damaged: never a fault of the process that reads it.

#include "PictureFixtures.h"
#include "picture/PictureFile.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <system_error>
#include <thread>

namespace {

struct ChangingCase {
    const char* szFile;
    void (*write)(const std::string&);
};

// Each reader behind the fitted loading: the decoders of their own, Qt's, and
// GraphicsMagick's.
const ChangingCase kChanging[] = {
    {"photo.png", [](const std::string& p) { WriteWithQt(p, NoiseImage(1200, 900), "png"); }},
    {"photo.jpg", [](const std::string& p) { WriteWithQt(p, NoiseImage(1200, 900), "jpeg", 95); }},
    {"photo.webp", [](const std::string& p) { WriteWithQt(p, NoiseImage(1200, 900), "webp", 100); }},
    {"photo.tif", [](const std::string& p) { WriteWithQt(p, NoiseImage(1200, 900), "tiff"); }},
    {"photo.pcx", [](const std::string& p) { WriteWithMagick(p, NoiseImage(1200, 900), "PCX"); }},
};

class ChangingFile : public testing::TestWithParam<ChangingCase> {};

TEST_P(ChangingFile, CutAndRestoredWhileItLoadsLoadsWholeOrIsDamaged)
{
    const ChangingCase& c = GetParam();
    CPictureFolder folder;
    const std::string path = folder.Path(c.szFile);
    c.write(path);
    if (IsSkipped()) // a writer this build lacks
        return;
    const Bytes bytes = ReadBytes(path);
    const std::size_t nHalf = bytes.size() / 2;

    // The file is cut in half and written back in place, over and over.
    std::atomic<bool> bStop = false;
    std::atomic<int> nCuts = 0;
    std::thread cutter([&] {
        while (!bStop) {
            std::error_code error;
            std::filesystem::resize_file(path, nHalf, error);
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(std::streamoff(nHalf));
            file.write(reinterpret_cast<const char*>(bytes.data() + nHalf),
                       std::streamsize(bytes.size() - nHalf));
            ++nCuts;
        }
    });
    int nLoaded = 0;
    int nDamaged = 0;
    for (int i = 0; i < 60 && !HasFailure(); ++i) {
        PictureStatus status = PictureStatus::Pending;
        const PicturePtr picture = LoadFitted(path, 240, 160, &status);
        EXPECT_TRUE(status == PictureStatus::Loaded || status == PictureStatus::Damaged)
            << int(status);
        nLoaded += status == PictureStatus::Loaded;
        nDamaged += status == PictureStatus::Damaged;
        if (picture != nullptr) {
            EXPECT_EQ(picture->sourceWidth, 1200);
            EXPECT_EQ(picture->width, 213);
        }
        // The general readers, which take the file whole.
        const PicturePtr whole = Load(path);
        if (whole != nullptr) {
            EXPECT_EQ(whole->width, 1200);
        }
    }
    bStop = true;
    cutter.join();
    EXPECT_GT(nCuts, 0);
    EXPECT_GT(nDamaged, 0) << "no load met the file cut";
    EXPECT_GE(nLoaded + nDamaged, 1);
}

INSTANTIATE_TEST_SUITE_P(Readers, ChangingFile, testing::ValuesIn(kChanging),
                         [](const testing::TestParamInfo<ChangingCase>& info) {
                             std::string name = info.param.szFile;
                             return name.substr(name.find('.') + 1);
                         });

// The step where a mapping would fault: the file is cut between its opening,
// which takes its size, and the reading of its bytes.
TEST(PictureFile, AFileCutAfterItIsOpenedIsDamaged)
{
    CPictureFolder folder;
    const std::string path = folder.Path("photo.png");
    WriteWithQt(path, NoiseImage(300, 200), "png");
    const auto nSize = std::filesystem::file_size(path);
    ASSERT_GT(nSize, 128u << 10);

    CPictureFile file;
    PictureStatus status = PictureStatus::Pending;
    ASSERT_TRUE(file.Open(path.c_str(), status));
    EXPECT_EQ(file.FileSize(), nSize);
    // At a page's bound, so that a mapping of it would have no page past it.
    std::filesystem::resize_file(path, 64 << 10);
    EXPECT_FALSE(file.Read(status));
    EXPECT_EQ(status, PictureStatus::Damaged);
    EXPECT_EQ(file.Data(), nullptr);

    // Cut before it is opened, it is read as it is: its decoder finds it cut.
    PicturePtr picture = LoadFitted(path, 240, 160, &status);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(status, PictureStatus::Damaged);
}

// What reads only a header reads the file's first bytes; a file smaller than
// them is read whole.
TEST(PictureFile, ReadsTheFirstBytesAskedForOrTheWholeFile)
{
    CPictureFolder folder;
    const std::string path = folder.Path("photo.png");
    WriteWithQt(path, NoiseImage(600, 400), "png");
    const Bytes bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 1000u);

    for (const std::size_t nMax : {std::size_t(1000), bytes.size(), CPictureFile::kWhole}) {
        CPictureFile file;
        PictureStatus status = PictureStatus::Pending;
        ASSERT_TRUE(file.Load(path.c_str(), status, nMax)) << nMax;
        const std::size_t nExpected = std::min(nMax, bytes.size());
        ASSERT_EQ(file.Size(), nExpected);
        EXPECT_EQ(file.IsWhole(), nExpected == bytes.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + std::ptrdiff_t(nExpected), file.Data()));
    }
}

} // namespace
