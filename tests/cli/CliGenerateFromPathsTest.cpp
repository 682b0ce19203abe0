// SPDX-License-Identifier: MIT
// --generate from lists, photos and folders in the order given: a folder's
// pictures (its sub-folders' too, sorted by path) give the image of a list of
// the same photos in the same order, --fill and --date-taken give the image
// of a list with those settings, --save-list writes that list; and every way
// of writing nothing exits with 1 and names its cause.

#include "ExifJpeg.h"
#include "KalidorProcess.h"
#include "TestFiles.h"
#include "cartridge/AppDirectory.h"
#include "model/PhotoList.h"
#include "model/PhotoLoading.h"

#include <QFileInfo>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the built program as a process of its own and compares the image it writes, byte for byte,
// with one made in this process from a CPhotoList. CliPaths supplies the temporary folder, the
// sample photos, the run itself and the expected image. CliCauses builds on it for the table of
// runs that must fail, where each case prepares its own arguments and may swap the program. A
// difference in photo order, framing or dates therefore shows up as a difference in bytes, and the
// saved lists are opened again to see what was stored.
const QString kProgram = QStringLiteral(KALIDOR_EXE);

QString Q(const std::string& strText)
{
    return QString::fromStdString(strText);
}

class CliPaths : public testing::Test {
protected:
    void SetUp() override
    {
        // Points this process's application directory at the program's own folder, with the
        // closing slash, so that Expected() and the program under test work from the same place.
        // It must be set before Expected() generates an image.
        const std::string strBin = QFileInfo(kProgram).absolutePath().toStdString() + "/";
        std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", strBin.c_str());
        std::filesystem::create_directories(m_folder.Path("config"));
        std::filesystem::create_directories(m_folder.Path("trip/day 2"));
        // Stays empty unless a test puts a photo there; the empty-folder case depends on that.
        std::filesystem::create_directories(m_folder.Path("trip 2"));
    }

    std::string Photo(const std::string& strName, int w, int h)
    {
        const std::string strPath = m_folder.Path(strName);
        // A gradient that depends on the width, so photos of different sizes differ in content
        // too. Green is taken modulo 256 because a height of 480 would leave QColor's range, while
        // red stays below 255: at x = 639 of 640 it is 254.
        WritePicture(strPath, w, h, [w](int x, int y) { return QColor(x * 255 / w, y % 256, 90); });
        return strPath;
    }
    ProcessResult Run(const QStringList& arguments)
    {
        // The config folder lies inside the temporary folder, so a run neither reads nor changes
        // the settings of whoever starts the tests.
        return RunProcess(kProgram, arguments, m_folder.Path("config/"));
    }
    // The image the core writes for these photos, in this order, with these settings.
    Bytes Expected(const std::vector<std::string>& paths, bool bFill = false,
                   bool bDateTaken = false)
    {
        // Inserting with nullptr appends, so the list keeps the order of the paths, and a path
        // given twice becomes two photos.
        CPhotoList list;
        for (const std::string& strPath : paths)
            list.Insert(strPath, nullptr)
                ->SetFrame(bFill ? PhotoFrame{FrameMode::Fill} : PhotoFrame{});
        list.SetDateTaken(bDateTaken);
        // The pictures have to be loaded before the image is generated from them.
        LoadPendingPictures(list);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(list.GenerateRom(m_folder.Path("expected.gba"), 0), 1);
        return ReadBytes(m_folder.Path("expected.gba"));
    }
    // A trip in two folders, with a file that is no picture and a portrait
    // taken in 2023.
    std::vector<std::string> Trip()
    {
        WriteBytes(m_folder.Path("trip/notes.txt"), BytesOf("not a picture"));
        WriteBytes(m_folder.Path("trip/day 2/portrait.jpg"),
                   JpegWithExif(QImage(300, 400, QImage::Format_RGB32), 1, "2023:05:17 10:30:00"));
        // The order returned is not the sorted one: 0 is b.png, 1 is a.png, 2 is the portrait and
        // 3 is z.png. The tests pick photos by these indices, so a change here has to be carried
        // into their expected orders.
        return {Photo("trip/b.png", 300, 200), Photo("trip/a.png", 50, 80),
                m_folder.Path("trip/day 2/portrait.jpg"), Photo("trip/day 2/z.png", 640, 480)};
    }

    TempFolder m_folder;
};

TEST_F(CliPaths, AFolderGivesTheImageOfItsPicturesSortedByPath)
{
    const std::vector<std::string> trip = Trip();
    const std::string strOut = m_folder.Path("out.gba");
    const ProcessResult run = Run({"-g", Q(m_folder.Path("trip")), "-o", Q(strOut), "-l", "en",
                                   "--save-list", Q(m_folder.Path("built.pl"))});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    // "trip/a" before "trip/b" before "trip/day 2/...": sorted one folder level at a time.
    const std::vector<std::string> sorted = {trip[1], trip[0], trip[2], trip[3]};
    EXPECT_EQ(ReadBytes(strOut), Expected(sorted));

    // Equal image bytes do not show which paths were saved, so the written list is opened and
    // walked as well.
    CPhotoList built;
    // ASSERT, since walking a list that did not open would only add misleading failures.
    ASSERT_EQ(built.Open(m_folder.Path("built.pl"), false), 1);
    std::vector<std::string> paths;
    for (const CPhotoItem* p = built.GetFirst(); p != nullptr; p = p->GetNext())
        paths.push_back(p->GetFullPath());
    EXPECT_EQ(paths, sorted);
}

TEST_F(CliPaths, ListsPhotosAndFoldersGoInTheOrderGiven)
{
    const std::vector<std::string> trip = Trip();
    const std::string strLone = Photo("trip 2/lone.png", 100, 100);
    CPhotoList saved;
    // Stored as z.png and then b.png, the reverse of path order, so the test would notice a list
    // being sorted the way a folder is.
    saved.Insert(trip[3], nullptr);
    saved.Insert(trip[0], nullptr);
    saved.SaveAs(m_folder.Path("some.pl"));
    const std::string strOut = m_folder.Path("out.gba");
    const ProcessResult run = Run({"-g", Q(strLone), Q(m_folder.Path("some.pl")),
                                   Q(m_folder.Path("trip/day 2")), "-o", Q(strOut)});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    // z.png is expected twice, once from the list and once from the folder: a photo reached by two
    // arguments is not merged into one.
    EXPECT_EQ(ReadBytes(strOut), Expected({strLone, trip[3], trip[0], trip[2], trip[3]}));
}

TEST_F(CliPaths, FillAndDateTakenGiveTheImageOfAListWithThem)
{
    const std::vector<std::string> trip = Trip();
    const std::vector<std::string> sorted = {trip[1], trip[0], trip[2], trip[3]};
    // Gives the files a known date. The portrait gets it too, so its 2023 date in the image can
    // come only from its EXIF data.
    for (const std::string& strPath : sorted)
        SetModificationTimeUtc(strPath, 2026, 1, 2);
    const std::string strOut = m_folder.Path("out.gba");
    const ProcessResult run = Run({"-g", Q(m_folder.Path("trip")), "--fill", "--date-taken", "-o",
                                   Q(strOut), "--save-list", Q(m_folder.Path("built.pl"))});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_EQ(ReadBytes(strOut), Expected(sorted, true, true));
    // Shows that the date setting changes the bytes at all; without this, the comparison above
    // would also pass if the setting had no effect.
    EXPECT_NE(ReadBytes(strOut), Expected(sorted, true, false));
    // --info tells the records' dates: the day taken where the EXIF says it.
    const ProcessResult info = Run({"--info", Q(strOut)});
    EXPECT_EQ(info.nExit, 0);
    // The portrait is 300 x 400 and a.png 50 x 80, yet with --fill both are told as the full 240 x
    // 160.
    EXPECT_TRUE(info.strOut.contains(QLatin1String("240 x 160  \"portrait\"  2023-05-17")))
        << info.strOut.toStdString();
    EXPECT_TRUE(info.strOut.contains(QLatin1String("240 x 160  \"a\"  2026-01-02")))
        << info.strOut.toStdString();

    CPhotoList built;
    ASSERT_EQ(built.Open(m_folder.Path("built.pl"), false), 1);
    EXPECT_TRUE(built.GetDateTaken());
    for (const CPhotoItem* p = built.GetFirst(); p != nullptr; p = p->GetNext())
        EXPECT_EQ(p->GetFrame(), PhotoFrame{FrameMode::Fill});

    // The saved list given back gives the same image; --fill leaves framings
    // that are not the default as they are.
    const ProcessResult again =
        Run({"-g", Q(m_folder.Path("built.pl")), "-o", Q(m_folder.Path("again.gba"))});
    ASSERT_EQ(again.nExit, 0) << again.strErr.toStdString();
    // The second run passes neither --fill nor --date-taken, so both settings must have come from
    // the list.
    EXPECT_EQ(ReadBytes(m_folder.Path("again.gba")), ReadBytes(strOut));
}

TEST_F(CliPaths, ADamagedSettingsBlockIsToldAndThePhotosStayWithPartial)
{
    const std::string strPhoto = Photo("a.png", 300, 200);
    CPhotoList saved;
    // A framing other than the default makes the list carry a settings block after its records,
    // which is the part damaged below.
    saved.Insert(strPhoto, nullptr)->SetFrame(PhotoFrame{}.Turned(1));
    saved.SaveAs(m_folder.Path("turned.pl"));
    Bytes bytes = ReadBytes(m_folder.Path("turned.pl"));
    // Losing the last byte shortens only the settings block; the photo's record and the terminator
    // before it stay whole.
    bytes.pop_back();
    WriteBytes(m_folder.Path("turned.pl"), bytes);
    // The block starts after the path's 4-byte length, the path, 4 more bytes of the record and
    // the 4-byte terminator. For a path of 20 bytes that is 4 + 20 + 4 + 4 = byte 32.
    const QString strTold =
        QStringLiteral(
            "turned.pl: the photos' framing, captions and the list's settings cannot be read (the "
            "bytes from byte %1 on); every photo read, 1 in all, is taken with its defaults.")
            .arg(4 + strPhoto.size() + 4 + 4);

    const ProcessResult refused =
        Run({"-g", Q(m_folder.Path("turned.pl")), "-o", Q(m_folder.Path("out.gba"))});
    EXPECT_EQ(refused.nExit, 1);
    // Exactly one, so a message repeated for the same list fails as well.
    EXPECT_EQ(refused.strErr.count(strTold), 1) << refused.strErr.toStdString();
    EXPECT_TRUE(refused.strErr.contains(QLatin1String("not written: a photo list is damaged")));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("out.gba")));

    const ProcessResult run =
        Run({"-g", Q(m_folder.Path("turned.pl")), "-o", Q(m_folder.Path("out.gba")), "--partial"});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_EQ(run.strErr.count(strTold), 1) << run.strErr.toStdString();
    // Expected() uses the default framing here, so equality shows that the turn was dropped along
    // with the damaged block.
    EXPECT_EQ(ReadBytes(m_folder.Path("out.gba")), Expected({strPhoto}));
}

struct NoImageCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* szName;
    // Makes the run's arguments after -g, with the program to run.
    std::function<QStringList(CliPaths&, QString& strProgram)> prepare;
    const char* szCause;
};

// The case lambdas stand outside the class and cannot reach protected members, so this class makes
// public what they need. They receive a CliPaths& and cast it down, which is valid because the
// test body passes its own CliCauses object.
class CliCauses : public CliPaths, public testing::WithParamInterface<NoImageCase> {
public:
    using CliPaths::Photo;
    std::string Folder(const std::string& strName) { return m_folder.Path(strName); }
    // A copy of the program beside a viewer of nBytes, or none.
    QString ProgramWithViewer(std::optional<std::uint64_t> nBytes)
    {
        // A folder apart from the real program, so a missing or oversized viewer affects only this
        // copy.
        std::filesystem::create_directories(m_folder.Path("lone"));
        std::filesystem::copy_file(KALIDOR_EXE, m_folder.Path("lone/kalidor"),
                                   std::filesystem::copy_options::overwrite_existing);
        // With std::nullopt no KD.BIN is written. Otherwise the file is all zeros, as these cases
        // need only its size.
        if (nBytes)
            WriteBytes(m_folder.Path("lone/KD.BIN"), Bytes(*nBytes, 0));
        return Q(m_folder.Path("lone/kalidor"));
    }
};

TEST_P(CliCauses, WriteNothingExitWithOneAndSayWhy)
{
    QString strProgram = kProgram;
    // Has to come before the run: it creates the files the arguments name and may replace
    // strProgram, which otherwise stays the real program.
    const QStringList paths = GetParam().prepare(*this, strProgram);
    const std::string strOut = m_folder.Path("out.gba");
    const ProcessResult run =
        RunProcess(strProgram, QStringList{"-g"} + paths + QStringList{"-o", Q(strOut)},
                   m_folder.Path("config/"));
    EXPECT_EQ(run.nExit, 1);
    EXPECT_TRUE(run.strErr.contains(QLatin1String(GetParam().szCause))) << run.strErr.toStdString();
    EXPECT_FALSE(std::filesystem::exists(strOut));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, CliCauses,
    testing::Values(
        NoImageCase{"NoPhotoWithAPicture",
                    [](CliPaths&, QString&) { return QStringList{"/nowhere/a.png"}; },
                    "out.gba: not written: no photo with a picture."},
        NoImageCase{"AnEmptyFolder",
                    [](CliPaths& t, QString&) {
                        return QStringList{Q(static_cast<CliCauses&>(t).Folder("trip 2"))};
                    },
                    "not written: no photo with a picture."},
        NoImageCase{"AListThatCannotBeRead",
                    [](CliPaths& t, QString&) {
                        // Nothing creates this file, so opening it fails.
                        return QStringList{Q(static_cast<CliCauses&>(t).Folder("missing.pl"))};
                    },
                    "missing.pl: the photo list cannot be read."},
        NoImageCase{"TheViewerMissing",
                    [](CliPaths& t, QString& strProgram) {
                        auto& c = static_cast<CliCauses&>(t);
                        strProgram = c.ProgramWithViewer(std::nullopt);
                        return QStringList{Q(c.Photo("a.png", 60, 40))};
                    },
                    "not written: the viewer KD.BIN is missing from the program's folder."},
        NoImageCase{
            "TooLarge",
            [](CliPaths& t, QString& strProgram) {
                auto& c = static_cast<CliCauses&>(t);
                // Room for one noise photo of about 77 kB, not two.
                strProgram = c.ProgramWithViewer(KD_MAX_CARTRIDGE_BYTES - 16 - 120000);
                // The viewer leaves 120016 bytes of the cartridge. One photo of about 77 kB fits,
                // two would need about 154 kB, so the message must name only the first of the six.
                QStringList paths;
                for (int i = 0; i < 6; ++i) {
                    const std::string strPath = c.Folder("noise" + std::to_string(i) + ".png");
                    // The product wraps modulo 2^32 and scatters neighbouring pixels over the
                    // colour range, so the picture compresses badly and stays large. Adding i
                    // makes the six pictures differ.
                    WritePicture(strPath, 240, 160, [i](int x, int y) {
                        return QColor::fromRgb(
                            std::uint32_t((x * 7919 + y * 104729 + i) * 2654435761u));
                    });
                    paths << Q(strPath);
                }
                return paths;
            },
            "not written: the image is larger than the 32 MiB cartridge; only the first photo "
            "fits."}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST_F(CliPaths, AnImageThatCannotBeWrittenIsSaidSo)
{
    // The folder "none" is never created, so the output file cannot be opened although the photo
    // itself is good.
    const ProcessResult run =
        Run({"-g", Q(Photo("a.png", 60, 40)), "-o", Q(m_folder.Path("none/out.gba"))});
    EXPECT_EQ(run.nExit, 1);
    EXPECT_TRUE(run.strErr.contains(QLatin1String("not written: the file cannot be written.")))
        << run.strErr.toStdString();
}

} // namespace
