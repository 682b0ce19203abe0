// SPDX-License-Identifier: MIT
// Cartridge images made by the core and run in libmgba show every photo
// exactly as its record says, centred on its colour, through paging, wrap
// around, captions and slideshows; damaged images show the error screen in
// bounded time and leave the console running.

#include "DeflateBits.h"
#include "GbaHarness.h"
#include "inflate.h"
#include "TestFiles.h"
#include "cartridge/AppDirectory.h"
#include "cartridge/RecordEncoding.h"
#include "console/ConsoleModel.h"
#include "model/PhotoList.h"
#include "status.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace {

constexpr int kBootFrames = 60;   // to the first screen, whatever the image
constexpr int kChangeFrames = 30; // from a key press to the next screen
constexpr std::uint16_t kColorBits = 0x7FFF;

struct PhotoSpec
{
    std::string name;
    int width, height;
    COLORREF background;
    bool bGrainy = false; // light with sensor grain, like a photo: long inflates
};

// Five photos of the sizes that matter: full screen, odd widths, a band, one
// pixel; the first with a title that folds, the third on a colour whose
// console word has bit 15 set.
const std::vector<PhotoSpec> kPhotos = {
    {"\xC3\x89t\xC3\xA9.png", 240, 160, 0x404040}, // "Été"
    {"narrow.png", 213, 160, 0x0000FF},
    {"band.png", 240, 80, 0x00FF00},
    {"strip.png", 53, 160, 0xFF8000},
    {"dot.png", 1, 1, 0x808080},
};

QColor FixturePixel(int nPhoto, int x, int y, int w, int h, bool bGrainy)
{
    if (bGrainy) {
        std::uint32_t v = std::uint32_t(nPhoto * 1000003 + y * 7919 + x) * 2654435761u;
        v ^= v >> 15;
        const int grain = int(v % 24) - 12;
        auto level = [&](int base) { return std::clamp(base + grain, 0, 255); };
        return QColor(level(x * 200 / w + 20), level(y * 180 / h + 40), level((x + y + nPhoto * 30) % 200 + 30));
    }
    return QColor((x * 255 / w + nPhoto * 40) & 255, (y * 255 / h + x * 3) & 255,
                  ((x + y) * 37 + nPhoto * 90) & 255);
}

// n photos of w x h, noisy or not, each on its own colour.
std::vector<PhotoSpec> Photos(int n, int w, int h, bool bGrainy)
{
    std::vector<PhotoSpec> photos;
    for (int i = 0; i < n; ++i)
        photos.push_back({"p" + std::to_string(i) + ".png", w, h, COLORREF(0x102030 * (i + 1)), bGrainy});
    return photos;
}

struct Record
{
    int width, height;
    std::uint16_t color;
    Bytes pixels;
};

// Reads the records back with zlib, independently of the viewer's own code.
std::vector<Record> ReadRecords(const Bytes& image, std::size_t nStub)
{
    std::vector<Record> records;
    const std::uint32_t n = ReadU32(image, nStub + 12);
    std::size_t at = nStub + 16;
    for (std::uint32_t i = 0; i < n; ++i) {
        Record r{int(ReadU32(image, at + 12)), int(ReadU32(image, at + 16)),
                 std::uint16_t(ReadU32(image, at + 20)), Bytes(ReadU32(image, at))};
        uLongf nRaw = uLongf(r.pixels.size());
        EXPECT_EQ(uncompress(r.pixels.data(), &nRaw, image.data() + at + 56, ReadU32(image, at + 4)),
                  Z_OK);
        records.push_back(std::move(r));
        at += 56 + ReadU32(image, at + 8);
    }
    return records;
}

// The screen a record should give: its pixels centred on its colour.
std::vector<std::uint16_t> Render(const Record& r)
{
    std::vector<std::uint16_t> screen(CGbaHarness::kPixels, r.color & kColorBits);
    const int x0 = (240 - r.width) / 2, y0 = (160 - r.height) / 2;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const std::size_t i = std::size_t(y * r.width + x) * 2;
            screen[std::size_t((y0 + y) * 240 + x0 + x)] =
                std::uint16_t(r.pixels[i] | r.pixels[i + 1] << 8) & kColorBits;
        }
    }
    return screen;
}

std::vector<std::uint16_t> Masked(std::vector<std::uint16_t> pixels)
{
    for (auto& p : pixels)
        p &= kColorBits;
    return pixels;
}

// Pixels that differ in rows [y0, y1), with the first one described.
int Differences(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b,
                std::string* pFirst = nullptr, int y0 = 0, int y1 = 160)
{
    int n = 0;
    for (int i = y0 * 240; i < y1 * 240; ++i) {
        if (a[std::size_t(i)] != b[std::size_t(i)]) {
            if (n++ == 0 && pFirst) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d, %d): %04x, expected %04x", i % 240,
                              i / 240, a[std::size_t(i)], b[std::size_t(i)]);
                *pFirst = text;
            }
        }
    }
    return n;
}

void SavePicture(const CGbaHarness& gba, const std::string& strName)
{
    QDir().mkpath(KALIDOR_SCREENSHOT_DIR);
    QImage image(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 240; ++x) {
            const std::uint32_t c = gba.Picture()[std::size_t(y * 240 + x)];
            image.setPixel(x, y, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        }
    }
    EXPECT_TRUE(image.save(QString::fromStdString(KALIDOR_SCREENSHOT_DIR + strName)));
}

class ViewerEmulator : public testing::Test
{
protected:
    void SetUp() override
    {
        std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", KALIDOR_VIEWER_DIR);
        m_viewer = ReadBytes(std::string(KALIDOR_VIEWER_DIR) + "KD.BIN");
        ASSERT_GT(m_viewer.size(), 0xC0u);
    }

    Bytes Generate(const std::vector<PhotoSpec>& photos, int nLanguage = 0)
    {
        CPhotoList list;
        for (std::size_t n = 0; n < photos.size(); ++n) {
            const PhotoSpec& p = photos[n];
            const std::string path = m_folder.Path(p.name);
            WritePicture(path, p.width, p.height, [&](int x, int y) {
                return FixturePixel(int(n), x, y, p.width, p.height, p.bGrainy);
            });
            list.Add(path)->SetColor(p.background);
        }
        const std::string target = m_folder.Path("album.gba");
        EXPECT_EQ(list.GenerateRom(target, nLanguage), 1);
        return ReadBytes(target);
    }

    // Boots and waits for the first screen.
    void Boot(CGbaHarness& gba, const Bytes& image)
    {
        ASSERT_TRUE(gba.Boot(image));
        int nFrames = 0;
        ASSERT_TRUE(gba.WaitForScreen(0, kBootFrames, &nFrames)) << "no screen after " << nFrames;
    }

    void ExpectShows(const CGbaHarness& gba, const Record& record, std::uint32_t nEntry)
    {
        const kd_status s = gba.Status();
        EXPECT_EQ(s.screen, std::uint32_t(KD_SCREEN_PHOTO));
        EXPECT_EQ(s.entry, nEntry);
        const auto expected = Render(record);
        std::string first;
        EXPECT_EQ(Differences(Masked(gba.Vram()), expected, &first), 0) << "VRAM, " << first;
        EXPECT_EQ(Differences(gba.Screen(), expected, &first), 0) << "screen, " << first;
    }

    // Presses the key and expects the change it makes to show photo nEntry.
    void PressAndExpectShows(CGbaHarness& gba, std::uint32_t key, const std::vector<Record>& records,
                             std::size_t nEntry)
    {
        ASSERT_TRUE(gba.PressAndWait(key, kChangeFrames));
        ExpectShows(gba, records[nEntry], std::uint32_t(nEntry));
    }

    TempFolder m_folder;
    Bytes m_viewer;
};

TEST_F(ViewerEmulator, ShowsEveryPhotoExactlyWhilePagingBothWays)
{
    const Bytes image = Generate(kPhotos);
    const auto records = ReadRecords(image, m_viewer.size());
    ASSERT_EQ(records.size(), kPhotos.size());
    for (std::size_t n = 0; n < kPhotos.size(); ++n) {
        ASSERT_EQ(records[n].width, kPhotos[n].width);
        ASSERT_EQ(records[n].height, kPhotos[n].height);
    }
    ASSERT_NE(records[2].color & 0x8000, 0) << "the fixture should test bit 15";

    CGbaHarness gba;
    Boot(gba, image);
    EXPECT_EQ(gba.Status().entries, kPhotos.size());
    ExpectShows(gba, records[0], 0);
    SavePicture(gba, "viewer-photo.png");

    // Right through all of them and around; R does the same.
    for (std::size_t step = 1; step <= records.size(); ++step) {
        const std::uint32_t key = step % 2 ? CGbaHarness::kKeyRight : CGbaHarness::kKeyR;
        PressAndExpectShows(gba, key, records, step % records.size());
    }
    // Left from the first wraps to the last; L steps back again.
    PressAndExpectShows(gba, CGbaHarness::kKeyLeft, records, 4);
    PressAndExpectShows(gba, CGbaHarness::kKeyL, records, 3);
}

TEST_F(ViewerEmulator, APortraitAtFitFillAndTurnedShowsAsItsRecords)
{
    // A phone's portrait: sky above, a band of sea, sand below, a red mark top left.
    const std::string path = m_folder.Path("portrait.png");
    WritePicture(path, 300, 400, [](int x, int y) {
        if (x < 40 && y < 40)
            return QColor(220, 30, 30);
        return y < 160 ? QColor(90, 160, 230) : y < 240 ? QColor(20, 60, 140) : QColor(230, 200, 140);
    });
    CPhotoList list;
    const PhotoFrame frames[] = {PhotoFrame{}, PhotoFrame{FrameMode::Fill},
                                 PhotoFrame{FrameMode::Fill, 0, PhotoFrame::kCropCentre, 0},
                                 PhotoFrame{}.Turned(1)};
    for (const PhotoFrame& frame : frames) {
        CPhotoItem* pPhoto = list.Insert(path, nullptr);
        pPhoto->SetFrame(frame);
        pPhoto->LoadPicture();
        pPhoto->SetColor(0x303030);
    }
    list.GetFirst()->SetCaption("Fit");
    const std::string target = m_folder.Path("framed.gba");
    ASSERT_EQ(list.GenerateRom(target, 0), 1);
    const auto records = ReadRecords(ReadBytes(target), m_viewer.size());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].width, 120);
    EXPECT_EQ(records[0].height, 160);
    for (std::size_t n : {1, 2}) {
        EXPECT_EQ(records[n].width, 240);
        EXPECT_EQ(records[n].height, 160);
    }
    EXPECT_EQ(records[3].width, 213);
    EXPECT_EQ(records[3].height, 160);

    CGbaHarness gba;
    Boot(gba, ReadBytes(target));
    ExpectShows(gba, records[0], 0);
    SavePicture(gba, "viewer-portrait-fit.png");
    const char* names[] = {"viewer-portrait-fill.png", "viewer-portrait-fill-top.png",
                           "viewer-portrait-turned.png"};
    for (std::size_t n = 1; n < records.size(); ++n) {
        PressAndExpectShows(gba, CGbaHarness::kKeyRight, records, n);
        SavePicture(gba, names[n - 1]);
    }
}

TEST_F(ViewerEmulator, CaptionCoversOnlyItsBandAndLeavesNoTrace)
{
    const Bytes image = Generate(kPhotos);
    const auto records = ReadRecords(image, m_viewer.size());
    CGbaHarness gba;
    Boot(gba, image);
    const auto expected = Render(records[0]);

    ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyA, kChangeFrames));
    EXPECT_EQ(gba.Status().caption, 1u);
    EXPECT_EQ(Differences(Masked(gba.Vram()), expected), 0) << "the caption touched the photo";
    EXPECT_EQ(Differences(gba.Screen(), expected, nullptr, 0, 136), 0);
    EXPECT_GT(Differences(gba.Screen(), expected, nullptr, 136, 160), 240 * 12);
    SavePicture(gba, "viewer-caption.png");

    // It follows the next photo, then goes away without a trace.
    ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyRight, kChangeFrames));
    EXPECT_EQ(gba.Status().caption, 1u);
    EXPECT_EQ(Differences(gba.Screen(), Render(records[1]), nullptr, 0, 136), 0);
    ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyA, kChangeFrames));
    EXPECT_EQ(gba.Status().caption, 0u);
    ExpectShows(gba, records[1], 1);
}

// A title with every descender, and accents folded.
TEST_F(ViewerEmulator, LanguageOfTheImageSelectsTheCaptionsTexts)
{
    std::vector<PhotoSpec> photos(kPhotos.begin(), kPhotos.begin() + 2);
    photos[0].name = "Aqua, jumpy puppy; \xC3\xA9t\xC3\xA9 gj.png";
    std::vector<std::uint16_t> bands[2];
    for (int nLanguage : {0, 1}) {
        CGbaHarness gba;
        Boot(gba, Generate(photos, nLanguage));
        EXPECT_EQ(gba.Status().language, std::uint32_t(nLanguage));
        ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyA, kChangeFrames));
        bands[nLanguage] = gba.Screen();
        SavePicture(gba, nLanguage == 0 ? "viewer-caption-en.png" : "viewer-caption-fr.png");
    }
    // The same title and position; the date's form differs.
    EXPECT_EQ(Differences(bands[0], bands[1], nullptr, 0, 147), 0);
    EXPECT_GT(Differences(bands[0], bands[1], nullptr, 147, 160), 0);
}

TEST_F(ViewerEmulator, SlideshowAdvancesByItselfUntilAKeyStopsIt)
{
    const Bytes image = Generate(std::vector<PhotoSpec>(kPhotos.begin(), kPhotos.begin() + 3));
    const auto records = ReadRecords(image, m_viewer.size());
    CGbaHarness gba;
    Boot(gba, image);

    ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyStart, kChangeFrames));
    EXPECT_EQ(gba.Status().slideshow, 1u);
    int nFrames = 0;
    ASSERT_TRUE(gba.WaitForScreen(gba.Status().serial, 400, &nFrames));
    EXPECT_GE(nFrames, 250); // a photo every few seconds, not at once
    ExpectShows(gba, records[1], 1);
    ASSERT_TRUE(gba.WaitForScreen(gba.Status().serial, 400));
    ExpectShows(gba, records[2], 2);

    // A key stops it and still does its work.
    ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyLeft, kChangeFrames));
    EXPECT_EQ(gba.Status().slideshow, 0u);
    ExpectShows(gba, records[1], 1);
    EXPECT_FALSE(gba.WaitForScreen(gba.Status().serial, 400));
}

// Keys pressed as soon as the screen before is shown, on grainy photos whose
// inflates take longer than the longest real photo's: both neighbours are
// ready or nearly, so every change, back as well as on, fades out and in
// within 10 frames; within 8 after a pause, which leaves both ready.
TEST_F(ViewerEmulator, NeighboursBothWaysAreShownWithinTenFrames)
{
    const Bytes image = Generate(Photos(5, 240, 160, true));
    const auto records = ReadRecords(image, m_viewer.size());
    CGbaHarness gba;
    Boot(gba, image);
    struct Step
    {
        std::uint32_t key;
        std::uint32_t nEntry;
        bool bPause;
    };
    const std::vector<Step> steps = {
        {CGbaHarness::kKeyRight, 1, false}, // on the first settled frame
        {CGbaHarness::kKeyLeft, 0, false},  // back right after a move on
        {CGbaHarness::kKeyRight, 1, false}, {CGbaHarness::kKeyRight, 2, false},
        {CGbaHarness::kKeyLeft, 1, false},  {CGbaHarness::kKeyLeft, 0, false},
        {CGbaHarness::kKeyLeft, 4, false},  {CGbaHarness::kKeyRight, 0, false},
        {CGbaHarness::kKeyRight, 1, true},  {CGbaHarness::kKeyLeft, 0, true},
        {CGbaHarness::kKeyLeft, 4, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("to " + std::to_string(step.nEntry) + (step.bPause ? " after a pause" : ""));
        if (step.bPause)
            gba.RunFrames(120);
        int nFrames = 0;
        ASSERT_TRUE(gba.PressAndWait(step.key, kChangeFrames, &nFrames));
        EXPECT_LE(nFrames, step.bPause ? 8 : 10) << "inflate " << gba.Status().inflate_cycles << " cycles";
        ExpectShows(gba, records[step.nEntry], step.nEntry);
    }
}

// Held, Left or Right pages on after half a second, a few photos a second,
// the caption following; released, it stops.
TEST_F(ViewerEmulator, HoldingADirectionKeepsPaging)
{
    const int nPhotos = 12;
    const Bytes image = Generate(Photos(nPhotos, 120, 80, false));
    const auto records = ReadRecords(image, m_viewer.size());
    CGbaHarness gba;
    Boot(gba, image);
    ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyA, kChangeFrames));

    for (const std::uint32_t key : {CGbaHarness::kKeyRight, CGbaHarness::kKeyLeft}) {
        SCOPED_TRACE(key == CGbaHarness::kKeyRight ? "right" : "left");
        const std::uint32_t nStart = gba.Status().entry;
        auto stepsFrom = [&](std::uint32_t nEntry) {
            return key == CGbaHarness::kKeyRight ? (nEntry + nPhotos - nStart) % nPhotos
                                                 : (nStart + nPhotos - nEntry) % nPhotos;
        };
        // Less than half a second: the one step of the press.
        gba.Hold(key, 24);
        ASSERT_TRUE(gba.WaitForScreen(gba.Status().serial, kChangeFrames) ||
                    stepsFrom(gba.Status().entry) == 1);
        gba.RunFrames(kChangeFrames);
        EXPECT_EQ(stepsFrom(gba.Status().entry), 1u);

        // Two seconds more.
        const std::uint32_t nBefore = gba.Status().entry;
        gba.Hold(key, 120);
        const std::uint32_t nPaged = (stepsFrom(gba.Status().entry) + nPhotos - stepsFrom(nBefore)) % nPhotos;
        EXPECT_GE(nPaged, 4u);
        EXPECT_LE(nPaged, 11u);
        // Released: at most the change under way ends, then nothing.
        gba.RunFrames(kChangeFrames);
        const kd_status settled = gba.Status();
        gba.RunFrames(90);
        EXPECT_EQ(gba.Status().serial, settled.serial);
        EXPECT_EQ(settled.caption, 1u);
        EXPECT_EQ(Differences(gba.Screen(), Render(records[settled.entry]), nullptr, 0, 136), 0);
    }
}

// Up and Down move ten photos, around the ends, however few there are.
TEST_F(ViewerEmulator, UpAndDownJumpTenPhotosAroundTheEnds)
{
    struct Case
    {
        int nPhotos;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> keysAndEntries;
    };
    const std::vector<Case> cases = {
        {13,
         {{CGbaHarness::kKeyDown, 10}, {CGbaHarness::kKeyDown, 7}, {CGbaHarness::kKeyUp, 10},
          {CGbaHarness::kKeyUp, 0}, {CGbaHarness::kKeyUp, 3}, {CGbaHarness::kKeyRight, 4}}},
        {4, {{CGbaHarness::kKeyDown, 2}, {CGbaHarness::kKeyDown, 0}, {CGbaHarness::kKeyUp, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nPhotos) + " photos");
        const Bytes image = Generate(Photos(c.nPhotos, 40, 30, false));
        const auto records = ReadRecords(image, m_viewer.size());
        CGbaHarness gba;
        Boot(gba, image);
        for (const auto& [key, nEntry] : c.keysAndEntries) {
            PressAndExpectShows(gba, key, records, nEntry);
        }
    }
}

// With five photos, ten on is where one is: Down and Up change nothing, even
// pressed while a neighbour is being prefetched, and the photo stays on
// screen rather than fading out for a change that does not come. With one
// photo, every move key comes back to it and Start has no slideshow to run.
TEST_F(ViewerEmulator, JumpsThatComeBackToThePhotoShownChangeNothing)
{
    using G = CGbaHarness;
    const struct
    {
        int nPhotos;
        std::vector<std::uint32_t> keys;
    } cases[] = {
        {5, {G::kKeyDown, G::kKeyUp}},
        {1, {G::kKeyRight, G::kKeyLeft, G::kKeyDown, G::kKeyUp, G::kKeyStart}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nPhotos) + " photos");
        const Bytes image = Generate(Photos(c.nPhotos, 240, 160, true));
        const auto records = ReadRecords(image, m_viewer.size());
        CGbaHarness gba;
        Boot(gba, image);
        for (const std::uint32_t key : c.keys) {
            SCOPED_TRACE("key " + std::to_string(key));
            const std::uint32_t serial = gba.Status().serial;
            gba.Press(key);
            // Past a slideshow's first change for Start.
            EXPECT_FALSE(gba.WaitForScreen(serial, key == G::kKeyStart ? 400 : 60));
            EXPECT_EQ(gba.Status().slideshow, 0u);
            ExpectShows(gba, records[0], 0);
        }
        if (c.nPhotos > 1)
            PressAndExpectShows(gba, G::kKeyRight, records, 1);
    }
}

// Display registers and stack pointers left as garbage by whatever ran
// before: the viewer sets them itself, so every screen stays exact.
TEST_F(ViewerEmulator, GarbageStartStateLeavesEveryScreenExact)
{
    const Bytes image = Generate(kPhotos);
    const auto records = ReadRecords(image, m_viewer.size());
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CGbaHarness gba;
        ASSERT_TRUE(gba.Boot(image));
        gba.FillStartStateWithGarbage(seed);
        ASSERT_TRUE(gba.WaitForScreen(0, kBootFrames));
        ExpectShows(gba, records[0], 0);
        PressAndExpectShows(gba, CGbaHarness::kKeyRight, records, 1);
        ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyA, kChangeFrames));
        EXPECT_EQ(Differences(gba.Screen(), Render(records[1]), nullptr, 0, 136), 0);
        ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyA, kChangeFrames));
        PressAndExpectShows(gba, CGbaHarness::kKeyLeft, records, 0);
    }
}

// What a flash cartridge's menu may leave running, alone and all at once: the
// viewer stops it at start, so the console is silent, no DMA or timer of its
// own runs on, and the first screens are exact. Under a program that only
// loops, the same leftovers run on, so each check here can fail.
TEST_F(ViewerEmulator, LeftoversOfAMenuAreStoppedAtStart)
{
    using Leftover = CGbaHarness::Leftover;
    constexpr int kSilenceFrames = 60;
    const Bytes image = Generate({kPhotos[0], kPhotos[1]});
    const auto records = ReadRecords(image, m_viewer.size());
    // A branch to itself, then bytes for the direct sound to play.
    Bytes idle(0x100);
    for (std::size_t i = 0; i < idle.size(); ++i)
        idle[i] = std::uint8_t(i * 37 >> 3);
    const std::uint8_t kBranchToItself[] = {0xFE, 0xFF, 0xFF, 0xEA};
    std::copy(std::begin(kBranchToItself), std::end(kBranchToItself), idle.begin());

    struct Case
    {
        const char* name;
        std::vector<Leftover> leftovers;
        bool bAudible;
    };
    const std::vector<Case> cases = {
        {"a tone", {Leftover::kTone}, true},
        {"direct sound fed by DMA", {Leftover::kDirectSound}, true},
        {"DMA into the frame buffer", {Leftover::kDmaToVram}, false},
        {"timers with their interrupts", {Leftover::kTimers}, false},
        {"all of them", {Leftover::kTone, Leftover::kDirectSound, Leftover::kDmaToVram, Leftover::kTimers},
         true},
    };
    const auto dmaRunning = [](const CGbaHarness& gba) {
        int n = 0;
        for (std::uint32_t i = 0; i < 4; ++i)
            n += (gba.Io(0x040000BA + 12 * i) & 0x8000) != 0;
        return n;
    };
    const auto timersRunning = [](const CGbaHarness& gba) {
        return ((gba.Io(0x04000102) | gba.Io(0x04000106)) & 0x0080) != 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGbaHarness before;
        ASSERT_TRUE(before.Boot(idle));
        for (const Leftover what : c.leftovers)
            before.LeaveRunning(what);
        before.RunFrames(kBootFrames);
        const int nSwingBefore = before.RunFramesListening(kSilenceFrames);
        if (c.bAudible) {
            EXPECT_GT(nSwingBefore, 0) << "the fixture plays nothing";
        }
        EXPECT_GT(dmaRunning(before) + int(timersRunning(before)) + nSwingBefore, 0);

        CGbaHarness gba;
        ASSERT_TRUE(gba.Boot(image));
        for (const Leftover what : c.leftovers)
            gba.LeaveRunning(what);
        ASSERT_TRUE(gba.WaitForScreen(0, kBootFrames));
        ExpectShows(gba, records[0], 0);
        // The speaker's filter settles from the sound cut off at start.
        gba.RunFrames(kBootFrames - int(gba.Frames()));
        EXPECT_EQ(gba.RunFramesListening(kSilenceFrames), 0);
        EXPECT_EQ(gba.Io(0x04000084) & 0x008F, 0) << "master on, or a channel playing";
        EXPECT_EQ(gba.Io(0x04000080), 0) << "channels routed to the speakers";
        EXPECT_EQ(gba.Io(0x04000082) & 0x3F0F, 0) << "direct sound on";
        EXPECT_EQ(dmaRunning(gba), 0);
        EXPECT_FALSE(timersRunning(gba));
        PressAndExpectShows(gba, CGbaHarness::kKeyRight, records, 1);
        EXPECT_EQ(gba.RunFramesListening(30), 0);
    }
}

// Image surgery on the bytes GenerateRom wrote.
struct Damage
{
    std::string name;
    std::size_t nPhotos;
    std::function<void(Bytes& image, std::size_t nStub)> apply;
    std::set<std::uint32_t> errors; // any of these
    std::uint32_t nEntries;
};

std::size_t RecordAt(const Bytes& image, std::size_t nStub, int nRecord)
{
    std::size_t at = nStub + 16;
    for (int i = 0; i < nRecord; ++i)
        at += 56 + ReadU32(image, at + 8);
    return at;
}

void PutU32(Bytes& image, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        image[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// A PHOTOS block put together record by record, for streams and albums the
// core does not write.
class CBlock
{
public:
    void Add(const Bytes& raw, const Bytes& stream, int nWidth, int nHeight, std::uint16_t color = 0)
    {
        const std::size_t at = m_block.size();
        const std::uint32_t nStored = std::uint32_t(stream.size() + 4) & ~3u;
        m_block.resize(at + 56 + nStored);
        PutU32(m_block, at, std::uint32_t(raw.size()));
        PutU32(m_block, at + 4, std::uint32_t(stream.size()));
        PutU32(m_block, at + 8, nStored);
        PutU32(m_block, at + 12, std::uint32_t(nWidth));
        PutU32(m_block, at + 16, std::uint32_t(nHeight));
        PutU32(m_block, at + 20, color);
        std::copy(stream.begin(), stream.end(), m_block.begin() + std::ptrdiff_t(at + 56));
        PutU32(m_block, 12, ++m_nRecords);
    }

    // The viewer with the block after it.
    Bytes Image(const Bytes& viewer) const
    {
        Bytes image = viewer;
        image.insert(image.end(), m_block.begin(), m_block.end());
        return image;
    }

private:
    Bytes m_block = {'P', 'H', 'O', 'T', 'O', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::uint32_t m_nRecords = 0;
};

// n photos of 4 x 2 pixels, each on a colour of its own and with pixels of
// its own, so that any photo shown in another's place shows.
Bytes TinyAlbum(const Bytes& viewer, int nPhotos)
{
    CBlock block;
    for (int n = 0; n < nPhotos; ++n) {
        Bytes raw;
        for (int k = 0; k < 8; ++k) {
            const std::uint16_t v = std::uint16_t(n << 3 | k);
            raw.push_back(std::uint8_t(v));
            raw.push_back(std::uint8_t(v >> 8));
        }
        Bytes stream(compressBound(uLong(raw.size())));
        uLongf nStream = uLongf(stream.size());
        EXPECT_EQ(compress2(stream.data(), &nStream, raw.data(), uLong(raw.size()), 9), Z_OK);
        stream.resize(nStream);
        block.Add(raw, stream, 4, 2, std::uint16_t(0x4000 | n * 53));
    }
    return block.Image(viewer);
}

const std::vector<Damage> kDamages = {
    {"the viewer alone", 1, [](Bytes& image, std::size_t nStub) { image.resize(nStub); },
     {KD_ERROR_NO_BLOCK}, 0},
    {"a block of no photos", 1,
     [](Bytes& image, std::size_t nStub) {
         image.resize(nStub + 16);
         PutU32(image, nStub + 12, 0);
     },
     {KD_ERROR_EMPTY}, 0},
    {"cut inside the stream", 1,
     [](Bytes& image, std::size_t nStub) {
         image.resize(nStub + 16 + 56 + ReadU32(image, nStub + 16 + 4) / 2);
     },
     {KD_ERROR_STREAM, KD_ERROR_CHECKSUM}, 1},
    {"a raw size that is not width x height x 2", 1,
     [](Bytes& image, std::size_t nStub) { PutU32(image, nStub + 16, ReadU32(image, nStub + 16) + 2); },
     {KD_ERROR_RECORD}, 1},
    {"a stored size that does not follow the stream's", 1,
     [](Bytes& image, std::size_t nStub) {
         PutU32(image, nStub + 16 + 8, ReadU32(image, nStub + 16 + 8) + 4);
     },
     {KD_ERROR_RECORD}, 1},
    {"a stream size of zero", 1,
     [](Bytes& image, std::size_t nStub) {
         PutU32(image, nStub + 16 + 4, 0);
         PutU32(image, nStub + 16 + 8, 4);
     },
     {KD_ERROR_RECORD}, 1},
    {"a width past the screen", 1,
     [](Bytes& image, std::size_t nStub) {
         PutU32(image, nStub + 16 + 12, 320);
         PutU32(image, nStub + 16, 320 * 160 * 2);
     },
     {KD_ERROR_RECORD}, 1},
    {"a stream longer than the cartridge", 1,
     [](Bytes& image, std::size_t nStub) {
         PutU32(image, nStub + 16 + 4, 0x01FFFFF0);
         PutU32(image, nStub + 16 + 8, 0x01FFFFF4);
     },
     {KD_ERROR_RECORD}, 1},
    {"a flipped byte in the stream", 1,
     [](Bytes& image, std::size_t nStub) { image[nStub + 16 + 56 + 200] ^= 0x10; },
     {KD_ERROR_STREAM, KD_ERROR_CHECKSUM}, 1},
    {"a wrong checksum", 1,
     [](Bytes& image, std::size_t nStub) {
         image[nStub + 16 + 56 + ReadU32(image, nStub + 16 + 4) - 1] ^= 0x01;
     },
     {KD_ERROR_CHECKSUM}, 1},
    // Grain with a run that crosses the raw size, where the input still
    // leaves the fast loop its margin: the run's long match goes past the
    // output's end, and the stream on.
    {"a stream that inflates past its raw size", 1,
     [](Bytes& image, std::size_t nStub) {
         const std::size_t at = nStub + 16;
         const std::size_t nRaw = ReadU32(image, at);
         Bytes raw(nRaw + 20000);
         std::mt19937 rng(3);
         for (std::uint8_t& b : raw)
             b = std::uint8_t(rng() % 16 + 1);
         std::fill_n(raw.begin() + std::ptrdiff_t(nRaw - 100), 200, std::uint8_t(0));
         Bytes stream(compressBound(uLong(raw.size())));
         uLongf nStream = uLongf(stream.size());
         ASSERT_EQ(compress2(stream.data(), &nStream, raw.data(), uLong(raw.size()), 9), Z_OK);
         const std::uint32_t nStored = std::uint32_t(nStream + 4) & ~3u;
         image.resize(at + 56 + nStored);
         std::copy(stream.begin(), stream.begin() + std::ptrdiff_t(nStream),
                   image.begin() + std::ptrdiff_t(at + 56));
         PutU32(image, at + 4, std::uint32_t(nStream));
         PutU32(image, at + 8, nStored);
     },
     {KD_ERROR_STREAM}, 1},
};

TEST_F(ViewerEmulator, DamagedImagesShowTheErrorScreenAndKeepRunning)
{
    const Bytes good = Generate({kPhotos[0]});
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        Bytes image = good;
        d.apply(image, m_viewer.size());
        CGbaHarness gba;
        Boot(gba, image);
        const kd_status s = gba.Status();
        EXPECT_EQ(s.screen, std::uint32_t(KD_SCREEN_ERROR));
        EXPECT_TRUE(d.errors.count(s.error)) << "error " << s.error;
        EXPECT_EQ(s.entries, d.nEntries);
        // Text on the error screen's colour, both in VRAM and on screen.
        const auto vram = Masked(gba.Vram());
        EXPECT_EQ(vram, gba.Screen());
        EXPECT_GT(std::count(vram.begin(), vram.end(), vram[0]), 30000);
        EXPECT_LT(std::count(vram.begin(), vram.end(), vram[0]), 38000);
        if (d.name == "a flipped byte in the stream")
            SavePicture(gba, "viewer-error.png");

        // Keys do nothing harmful and the viewer keeps counting frames.
        gba.Press(CGbaHarness::kKeyRight | CGbaHarness::kKeyA | CGbaHarness::kKeyStart);
        gba.RunFrames(30);
        EXPECT_EQ(gba.Status().magic, KD_STATUS_MAGIC);
        EXPECT_GE(gba.Status().frames, s.frames + 30);
    }
}

// The second photo is damaged and inflated ahead while the first is shown;
// its checksum is checked only when it is asked for, and its error screen
// stays what its slot holds when it is shown again.
TEST_F(ViewerEmulator, PhotosAroundADamagedOneStayViewable)
{
    const std::vector<PhotoSpec> photos(kPhotos.begin(), kPhotos.begin() + 3);
    const Bytes good = Generate(photos);
    const auto records = ReadRecords(good, m_viewer.size());
    const std::size_t at = RecordAt(good, m_viewer.size(), 1);
    const struct
    {
        const char* name;
        std::size_t offset; // from the record's stream
        std::set<std::uint32_t> errors;
    } damages[] = {
        {"a flipped byte in its stream", 100, {KD_ERROR_STREAM, KD_ERROR_CHECKSUM}},
        {"a wrong checksum", ReadU32(good, at + 4) - 1, {KD_ERROR_CHECKSUM}},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        Bytes image = good;
        image[at + 56 + d.offset] ^= 0x40;
        CGbaHarness gba;
        Boot(gba, image);
        ExpectShows(gba, records[0], 0);
        gba.RunFrames(60); // both neighbours inflated ahead
        for (int visit = 0; visit < 2; ++visit) {
            ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyRight, kChangeFrames));
            EXPECT_EQ(gba.Status().screen, std::uint32_t(KD_SCREEN_ERROR));
            EXPECT_TRUE(d.errors.count(gba.Status().error)) << "error " << gba.Status().error;
            EXPECT_EQ(gba.Status().entry, 1u);
            PressAndExpectShows(gba, CGbaHarness::kKeyLeft, records, 0);
        }
        PressAndExpectShows(gba, CGbaHarness::kKeyLeft, records, 2);
    }
}

TEST_F(ViewerEmulator, ACountPastTheEndEndsInOneErrorScreen)
{
    for (const bool bCutHeader : {false, true}) {
        SCOPED_TRACE(bCutHeader ? "image cut inside the second record's header"
                                : "count larger than the records");
        Bytes image = Generate(std::vector<PhotoSpec>(kPhotos.begin(), kPhotos.begin() + 2));
        const auto records = ReadRecords(image, m_viewer.size());
        if (bCutHeader)
            image.resize(RecordAt(image, m_viewer.size(), 1) + 6); // inside n
        else
            PutU32(image, m_viewer.size() + 12, 1000);

        CGbaHarness gba;
        Boot(gba, image);
        const std::uint32_t nEntries = bCutHeader ? 2 : 3;
        EXPECT_EQ(gba.Status().entries, nEntries);
        ExpectShows(gba, records[0], 0);
        ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyLeft, kChangeFrames));
        EXPECT_EQ(gba.Status().screen, std::uint32_t(KD_SCREEN_ERROR));
        EXPECT_EQ(gba.Status().error, std::uint32_t(KD_ERROR_RECORD));
        EXPECT_EQ(gba.Status().entry, nEntries - 1);
        PressAndExpectShows(gba, CGbaHarness::kKeyRight, records, 0);
    }
}

// A title is its record's field up to a zero byte or 24 bytes: the 24th is
// drawn, and the field's bytes after it are not, even with no zero byte to
// end the title.
TEST_F(ViewerEmulator, ATitleEndsAtItsTwentyFourthByte)
{
    const std::string field = "ABCDEFGHIJKLMNOPQRSTUVWXYZab"; // the whole field, no zero byte
    ASSERT_EQ(field.size(), 28u);
    const auto caption = [&](std::string title) {
        Bytes image = TinyAlbum(m_viewer, 1);
        std::copy(title.begin(), title.end(),
                  image.begin() + std::ptrdiff_t(RecordAt(image, m_viewer.size(), 0) + 28));
        CGbaHarness gba;
        Boot(gba, image);
        EXPECT_TRUE(gba.PressAndWait(CGbaHarness::kKeyA, kChangeFrames));
        EXPECT_EQ(gba.Status().caption, 1u);
        return gba.Screen();
    };
    const auto shown = caption(field);
    std::string other = field;
    other[23] = 'O';
    EXPECT_GT(Differences(caption(other), shown), 0) << "the 24th byte is not drawn";
    other = field;
    other[24] = 'O';
    other[27] = 'O';
    EXPECT_EQ(Differences(caption(other), shown), 0) << "bytes past the 24th are drawn";
}

// The header of KD.BIN itself, and the logo option's tool.
TEST_F(ViewerEmulator, HeaderIsValidAndItsCheckComputed)
{
    const Bytes& v = m_viewer;
    EXPECT_EQ(v[3], 0xEA); // a branch over the header
    EXPECT_EQ(std::string(v.begin() + 0xA0, v.begin() + 0xA7), "KALIDOR");
    EXPECT_EQ(std::string(v.begin() + 0xAC, v.begin() + 0xB0), "ZKDE");
    EXPECT_EQ(v[0xB2], 0x96);
    unsigned sum = 0;
    for (std::size_t i = 0xA0; i < 0xBD; ++i)
        sum += v[i];
    EXPECT_EQ(v[0xBD], std::uint8_t(0u - sum - 0x19u));
    EXPECT_EQ(v.size() % 4, 0u);
}

TEST_F(ViewerEmulator, LogoSourceIsCopiedAndTheCheckRecomputed)
{
    Bytes logoRom(0x200);
    for (std::size_t i = 0; i < logoRom.size(); ++i)
        logoRom[i] = std::uint8_t(i * 7 + 3);
    WriteBytes(m_folder.Path("owned.gba"), logoRom);
    Bytes raw = m_viewer;
    raw.resize(raw.size() - 2); // the tool pads again
    WriteBytes(m_folder.Path("raw.bin"), raw);
    const std::string command = std::string("\"") + KALIDOR_STAMP_TOOL + "\" \"" +
                                m_folder.Path("raw.bin") + "\" \"" + m_folder.Path("KD.BIN") +
                                "\" \"" + m_folder.Path("owned.gba") + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes stamped = ReadBytes(m_folder.Path("KD.BIN"));
    ASSERT_EQ(stamped.size(), m_viewer.size());
    EXPECT_EQ(Bytes(stamped.begin() + 4, stamped.begin() + 0xA0),
              Bytes(logoRom.begin() + 4, logoRom.begin() + 0xA0));
    unsigned sum = 0;
    for (std::size_t i = 0xA0; i < 0xBD; ++i)
        sum += stamped[i];
    EXPECT_EQ(stamped[0xBD], std::uint8_t(0u - sum - 0x19u));
    EXPECT_EQ(Bytes(stamped.begin() + 0xC0, stamped.end() - 4),
              Bytes(m_viewer.begin() + 0xC0, m_viewer.end() - 4));

    // It still runs: the emulator does not check the logo.
    std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", m_folder.Dir().c_str());
    const Bytes image = Generate({kPhotos[1]});
    CGbaHarness gba;
    Boot(gba, image);
    ExpectShows(gba, ReadRecords(image, stamped.size())[0], 0);
}

// The console's inflate, its assembly fast loop included, against zlib's
// output: streams of every level and strategy over photo-like, noisy, flat
// and tiny pixels, put into an image by hand and paged through.
TEST_F(ViewerEmulator, InflatesStreamsOfEveryLevelAndKindExactly)
{
    struct Content
    {
        const char* name;
        int width, height;
        std::function<std::uint16_t(int x, int y, std::mt19937& rng)> pixel;
    };
    const std::vector<Content> contents = {
        {"photo-like", 240, 160,
         [](int x, int y, std::mt19937& rng) {
             const int grain = int(rng() % 3);
             const int r = (x * 31 / 240 + grain) & 31, g = (y * 31 / 160) & 31,
                       b = ((x + y) / 13 + grain) & 31;
             return std::uint16_t(r | g << 5 | b << 10);
         }},
        {"noise", 213, 160, [](int, int, std::mt19937& rng) { return std::uint16_t(rng()); }},
        {"flat", 240, 160, [](int, int, std::mt19937&) { return std::uint16_t(0x2D6B); }},
        {"stripes", 53, 160,
         [](int x, int, std::mt19937&) { return std::uint16_t(x % 3 * 0x1111); }},
        {"tiny", 3, 1, [](int x, int, std::mt19937&) { return std::uint16_t(0x7C00 >> x); }},
    };
    struct Setting
    {
        int level, strategy;
        std::size_t blockBytes; // input bytes a deflate block ends after, unaligned; 0: as zlib likes
    };
    std::vector<Setting> settings;
    for (int level = 0; level <= 9; ++level)
        settings.push_back({level, Z_DEFAULT_STRATEGY, 0});
    for (int strategy : {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED})
        settings.push_back({6, strategy, 0});
    // Dozens of dynamic blocks, whose code lengths start at every bit position.
    settings.push_back({9, Z_DEFAULT_STRATEGY, 997});

    CBlock block;
    std::vector<std::string> names;
    const auto addRecord = [&](const Bytes& raw, const Bytes& stream, int nWidth, int nHeight,
                               const std::string& strName) {
        block.Add(raw, stream, nWidth, nHeight);
        names.push_back(strName);
    };
    std::mt19937 rng(7);
    for (const Content& c : contents) {
        Bytes raw;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint16_t v = c.pixel(x, y, rng);
                raw.push_back(std::uint8_t(v));
                raw.push_back(std::uint8_t(v >> 8));
            }
        }
        for (const Setting& setting : settings) {
            z_stream z{};
            ASSERT_EQ(deflateInit2(&z, setting.level, Z_DEFLATED, 15, 9, setting.strategy), Z_OK);
            Bytes stream(raw.size() + raw.size() / 8 + 1024); // stored blocks' overhead included
            z.next_out = stream.data();
            z.avail_out = uInt(stream.size());
            const std::size_t nChunk = setting.blockBytes > 0 ? setting.blockBytes : raw.size();
            for (std::size_t done = 0; done < raw.size();) {
                const std::size_t n = std::min(nChunk, raw.size() - done);
                z.next_in = raw.data() + done;
                z.avail_in = uInt(n);
                done += n;
                const int flush = done < raw.size() ? Z_BLOCK : Z_FINISH;
                ASSERT_EQ(deflate(&z, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
            }
            stream.resize(z.total_out);
            deflateEnd(&z);
            addRecord(raw, stream, c.width, c.height,
                      std::string(c.name) + " level " + std::to_string(setting.level) +
                          " strategy " + std::to_string(setting.strategy) + " blocks of " +
                          std::to_string(setting.blockBytes));
        }
    }
    // A repeat of code lengths from the literal/length code into the
    // distances', which zlib never writes: the table builder's assembly
    // reads it with the margin of input its fast form needs.
    Bytes literals(32 * 16 * 2 - 3);
    for (auto& b : literals)
        b = std::uint8_t(rng());
    const kd_test::HandBuilt handBuilt = kd_test::LengthsRepeatedIntoTheDistances(literals);
    addRecord(handBuilt.output, handBuilt.stream, 32, 16, "lengths repeated into the distances");
    const Bytes image = block.Image(m_viewer);
    const auto records = ReadRecords(image, m_viewer.size());
    ASSERT_EQ(records.size(), names.size());

    CGbaHarness gba;
    Boot(gba, image);
    ASSERT_EQ(gba.Status().entries, names.size());
    for (std::size_t n = 0; n < names.size(); ++n) {
        SCOPED_TRACE(names[n]);
        if (n > 0) {
            ASSERT_TRUE(gba.PressAndWait(CGbaHarness::kKeyRight, kChangeFrames));
        }
        ExpectShows(gba, records[n], std::uint32_t(n));
    }
}

// The table builder's assembly gives the decode tables its C twin gives,
// entry for entry: a table that decodes right may still differ (a larger
// subtable, an entry past what a code needs), which the screens would not
// show. The console's tables are those of its last inflate, the only photo.
TEST_F(ViewerEmulator, TableBuilderGivesItsTwinsTables)
{
    const std::vector<std::vector<PhotoSpec>> albums = {
        Photos(1, 240, 160, true), // dynamic blocks with codes past the root
        {kPhotos[3]},
        {kPhotos[4]}, // one pixel: the fixed code
    };
    for (const auto& photos : albums) {
        SCOPED_TRACE(photos[0].name);
        const Bytes image = Generate(photos);
        const std::size_t at = m_viewer.size() + 16;
        const std::uint32_t nStream = ReadU32(image, at + 4);
        const auto host = std::make_unique<kd_inflater>();
        Bytes pixels(ReadU32(image, at));
        std::uint32_t nWritten = 0;
        ASSERT_EQ(kd_inflate_zlib(host.get(), image.data() + at + 56, nStream, pixels.data(),
                                  std::uint32_t(pixels.size()), &nWritten),
                  KD_INFLATE_OK);

        CGbaHarness gba;
        Boot(gba, image);
        ASSERT_EQ(gba.Status().screen, std::uint32_t(KD_SCREEN_PHOTO));
        // The console's struct: a 4-byte pointer, then the tables as declared.
        const auto table = [&](std::size_t nOffset, std::size_t nBytes) {
            return gba.Iwram(gba.Status().tables + 4 + std::uint32_t(nOffset - offsetof(kd_inflater, litlen)),
                             nBytes);
        };
        const auto bytes = [](const auto& array) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(array);
            return Bytes(p, p + sizeof array);
        };
        EXPECT_EQ(table(offsetof(kd_inflater, litlen), sizeof host->litlen), bytes(host->litlen));
        EXPECT_EQ(table(offsetof(kd_inflater, dist), sizeof host->dist), bytes(host->dist));
        EXPECT_EQ(table(offsetof(kd_inflater, precode), sizeof host->precode), bytes(host->precode));
    }
}

// The console on the host against libmgba, on the same image through the
// same keys: at every screen the viewer publishes as drawn, the host's screen
// is libmgba's, pixel for pixel, and the status says the same. The keys visit
// every kind of screen: photos of every shape, the caption and its paging,
// the wrap at both ends, jumps of ten, the slideshow and its stop, and the
// error screens of damaged images.
class HostAndEmulator
{
public:
    HostAndEmulator(const Bytes& image, std::size_t nStub) : m_host(image, std::uint32_t(nStub))
    {
        EXPECT_TRUE(m_gba.Boot(image));
        Expect(Wait(), "the first screen");
    }

    // Presses the key on both, or none, and compares the next screens.
    void Step(std::uint32_t key, const std::string& strWhat)
    {
        const std::uint32_t gbaSerial = m_gba.Status().serial, hostSerial = m_host.Status().serial;
        if (key != 0) {
            m_gba.Press(key);
            for (int i = 0; i < 2; ++i)
                m_host.RunFrame(key);
        }
        Expect(Wait(gbaSerial, hostSerial), strWhat);
    }

    int Screens() const { return m_nScreens; }
    const CGbaHarness& Gba() const { return m_gba; }
    void SavePicture(const std::string& strName) const { ::SavePicture(m_gba, strName); }

private:
    static constexpr int kMaxFrames = 400; // a slideshow's change comes in 300

    bool Wait(std::uint32_t gbaSerial = 0, std::uint32_t hostSerial = 0)
    {
        const bool bGba = m_gba.WaitForScreen(gbaSerial, kMaxFrames);
        for (int n = 0; m_host.Status().serial == hostSerial && n < kMaxFrames; ++n)
            m_host.RunFrame(0);
        return bGba && m_host.Status().serial != hostSerial;
    }

    void Expect(bool bShown, const std::string& strWhat)
    {
        SCOPED_TRACE(strWhat);
        ASSERT_TRUE(bShown);
        ++m_nScreens;
        const kd_status a = m_gba.Status(), b = m_host.Status();
        EXPECT_EQ(b.magic, std::uint32_t(KD_STATUS_MAGIC));
        EXPECT_EQ(b.screen, a.screen);
        EXPECT_EQ(b.error, a.error);
        EXPECT_EQ(b.entry, a.entry);
        EXPECT_EQ(b.entries, a.entries);
        EXPECT_EQ(b.caption, a.caption);
        EXPECT_EQ(b.slideshow, a.slideshow);
        EXPECT_EQ(b.language, a.language);
        std::string first;
        EXPECT_EQ(Differences(m_host.Screen(), m_gba.Screen(), &first), 0) << "host against libmgba, " << first;
    }

    CGbaHarness m_gba;
    CConsoleModel m_host;
    int m_nScreens = 0;
};

TEST_F(ViewerEmulator, HostShowsLibmgbasScreenAtEveryScreen)
{
    using G = CGbaHarness;
    std::vector<PhotoSpec> photos = kPhotos;
    photos[1].name = "Aqua, jumpy puppy.png"; // descenders in the caption
    for (const PhotoSpec& p : Photos(8, 120, 90, false))
        photos.push_back(p);
    for (int nLanguage : {0, 1}) {
        SCOPED_TRACE(nLanguage == 0 ? "English" : "French");
        const Bytes image = Generate(photos, nLanguage);
        HostAndEmulator both(image, m_viewer.size());
        const std::vector<std::pair<std::uint32_t, const char*>> steps = {
            {G::kKeyRight, "the next photo"}, {G::kKeyA, "the caption"},
            {G::kKeyRight, "the caption follows"}, {G::kKeyR, "R"},
            {G::kKeyLeft, "back"}, {G::kKeyL, "L"}, {G::kKeyL, "around the start"},
            {G::kKeyRight, "around the end"}, {G::kKeyDown, "ten on"},
            {G::kKeyDown, "ten on, around"}, {G::kKeyUp, "ten back, around"},
            {G::kKeyA, "the caption hidden"}, {G::kKeyStart, "the slideshow"},
            {0, "the slideshow's next"}, {0, "and the next"},
            {G::kKeyLeft, "a key stops it"}, {G::kKeyA, "the caption again"},
            {G::kKeyStart, "the slideshow with the caption"}, {0, "its next"},
            {G::kKeyStart, "Start stops it"},
        };
        for (const auto& [key, what] : steps)
            both.Step(key, what);
        EXPECT_EQ(both.Screens(), int(steps.size()) + 1);
    }
}

// Damaged images: the first screen, then a step on and back. An image cut
// short is left out: past its end, the console reads the bus's leftover
// values, which the host's model has no reason to imitate.
TEST_F(ViewerEmulator, HostShowsLibmgbasErrorScreens)
{
    for (int nLanguage : {0, 1}) {
        SCOPED_TRACE(nLanguage == 0 ? "English" : "French");
        const Bytes good = Generate({kPhotos[0], kPhotos[2]}, nLanguage);
        for (const Damage& d : kDamages) {
            if (d.name == "cut inside the stream")
                continue;
            SCOPED_TRACE(d.name);
            Bytes image = good;
            d.apply(image, m_viewer.size());
            HostAndEmulator both(image, m_viewer.size());
            if (d.nEntries > 1) {
                both.Step(CGbaHarness::kKeyRight, "on");
                both.Step(CGbaHarness::kKeyLeft, "back");
            }
        }
        Bytes image = good;
        PutU32(image, m_viewer.size() + 12, 3); // a count past the records
        HostAndEmulator both(image, m_viewer.size());
        both.Step(CGbaHarness::kKeyLeft, "the error screen past the last photo");
        both.Step(CGbaHarness::kKeyA, "its caption");
        both.SavePicture(nLanguage == 0 ? "viewer-error-caption-en.png" : "viewer-error-caption-fr.png");
        both.Step(CGbaHarness::kKeyRight, "around to the first");
    }
}

// Past the 128th photo the viewer walks from the nearest record it indexed:
// 300 photos paged on and back across the 128th and the 256th, around both
// ends and by tens, each the photo of its own record, in libmgba and on the
// host alike.
TEST_F(ViewerEmulator, PhotosPastTheHundredAndTwentyEighthShowTheirOwnRecords)
{
    using G = CGbaHarness;
    constexpr std::uint32_t nPhotos = 300;
    const Bytes image = TinyAlbum(m_viewer, int(nPhotos));
    const auto records = ReadRecords(image, m_viewer.size());
    ASSERT_EQ(records.size(), nPhotos);
    struct Move
    {
        std::uint32_t key;
        int nTimes;
    };
    const std::vector<Move> moves = {
        {G::kKeyLeft, 1},   // around the start: the last record
        {G::kKeyRight, 1},  // around the end
        {G::kKeyLeft, 2},   // 299, 298
        {G::kKeyUp, 17},    // by tens back to 128
        {G::kKeyLeft, 1},   // 127
        {G::kKeyRight, 2},  // 128, 129
        {G::kKeyDown, 12},  // 249
        {G::kKeyRight, 8},  // across 256 to 257
        {G::kKeyDown, 5},   // to 297, then around the end to 7
        {G::kKeyUp, 1},     // around the start to 297
    };
    HostAndEmulator both(image, m_viewer.size());
    ASSERT_EQ(both.Gba().Status().entries, nPhotos);
    ExpectShows(both.Gba(), records[0], 0);
    std::uint32_t nEntry = 0;
    for (const Move& move : moves) {
        const int delta = move.key == G::kKeyRight  ? 1
                          : move.key == G::kKeyLeft ? -1
                          : move.key == G::kKeyDown ? 10
                                                    : -10;
        for (int i = 0; i < move.nTimes; ++i) {
            nEntry = std::uint32_t(int(nEntry + nPhotos) + delta) % nPhotos;
            SCOPED_TRACE("photo " + std::to_string(nEntry));
            both.Step(move.key, "paged");
            ExpectShows(both.Gba(), records[nEntry], nEntry);
        }
    }
}

struct Change
{
    int nFrame; // from the first frame the key is held
    std::uint32_t nEntry;
};

// The changes published while a key is held for nFrames; runHeld runs one
// frame with it held.
std::vector<Change> ChangesWhileHeld(const std::function<kd_status()>& status,
                                     const std::function<void()>& runHeld, int nFrames)
{
    std::vector<Change> changes;
    std::uint32_t serial = status().serial;
    for (int n = 1; n <= nFrames; ++n) {
        runHeld();
        const kd_status s = status();
        if (s.serial != serial)
            changes.push_back({n, s.entry});
        serial = s.serial;
    }
    return changes;
}

// A held Right pages at the rate the viewer's README gives: the press's own
// change at once, the next half a second later, then 5 photos a second, each
// the one after the one before, for as long as it is held; a frame either way
// for a change's own time. In libmgba and on the host, which run the same
// main loop.
TEST_F(ViewerEmulator, AHeldKeyPagesAfterHalfASecondAtFivePhotosASecond)
{
    const double framesPerSecond = 16777216.0 / CGbaHarness::kCyclesPerFrame;
    const int nDelay = int(std::lround(framesPerSecond / 2));
    const int nRepeat = int(std::lround(framesPerSecond / 5));
    const int nHeld = int(std::lround(framesPerSecond * 4));
    constexpr std::uint32_t nPhotos = 40; // more than four seconds page through
    const Bytes image = TinyAlbum(m_viewer, int(nPhotos));

    const auto expectRate = [&](const std::vector<Change>& changes) {
        ASSERT_GE(changes.size(), 3u);
        EXPECT_LE(changes[0].nFrame, kChangeFrames);
        EXPECT_NEAR(changes[1].nFrame - changes[0].nFrame, nDelay, 1);
        for (std::size_t k = 2; k < changes.size(); ++k) {
            SCOPED_TRACE("change " + std::to_string(k));
            EXPECT_NEAR(changes[k].nFrame - changes[k - 1].nFrame, nRepeat, 1);
        }
        EXPECT_LE(nHeld - changes.back().nFrame, nRepeat + 1) << "the paging stopped while held";
        for (std::size_t k = 0; k < changes.size(); ++k)
            EXPECT_EQ(changes[k].nEntry, (k + 1) % nPhotos);
    };
    {
        SCOPED_TRACE("libmgba");
        CGbaHarness gba;
        Boot(gba, image);
        gba.RunFrames(60); // both neighbours ready
        // Held one frame at a time, never released in between.
        expectRate(ChangesWhileHeld([&] { return gba.Status(); },
                                    [&] { gba.Hold(CGbaHarness::kKeyRight, 1); }, nHeld));
    }
    {
        SCOPED_TRACE("host");
        CConsoleModel host(image, std::uint32_t(m_viewer.size()));
        for (int n = 0; host.Status().serial == 0 && n < kBootFrames; ++n)
            host.RunFrame(0);
        ASSERT_NE(host.Status().serial, 0u);
        for (int n = 0; n < 60; ++n)
            host.RunFrame(0);
        expectRate(ChangesWhileHeld([&] { return host.Status(); },
                                    [&] { host.RunFrame(CConsoleModel::kKeyRight); }, nHeld));
    }
}

} // namespace
