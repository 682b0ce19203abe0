// SPDX-License-Identifier: MIT
// --generate and the files it reads: an image is never written over a list it
// reads, the viewer or one of its photos, whatever name leads there (wrong
// arguments, exit 2); a damaged list is told with where and how much was read,
// and gives no image unless --partial asks; the .pl file read or written for
// another name is named; counts are told in the singular and plural of the
// language.

#include "KalidorProcess.h"
#include "TestFiles.h"
#include "model/PhotoList.h"

#include <QFileInfo>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs a private copy of the program on a two-photo list and checks its exit code, its messages
// and the files left behind. CliListFiles builds the program folder, the photos and album.pl anew
// for each test. CliImageClash aims the output at one of the run's own input files, and
// CliDamagedList edits the list's bytes and runs it without and with --partial. The remaining
// tests use the fixture directly. Expected byte positions are computed from the length of the
// temporary path, as it differs from run to run.
const QString kProgram = QStringLiteral(KALIDOR_EXE);

QString Q(const std::string& strText)
{
    return QString::fromStdString(strText);
}

// Lowest byte first, the order in which the list stores its numbers: 0x00100000 becomes 00 00 10
// 00.
Bytes U32(std::uint32_t v)
{
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

class CliListFiles : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_folder.Path("config"));
        // A program of its own beside its own viewer, which a failing case may replace.
        std::filesystem::create_directories(m_folder.Path("program"));
        std::filesystem::copy_file(KALIDOR_EXE, m_folder.Path("program/kalidor"));
        std::filesystem::copy_file(QFileInfo(kProgram).absolutePath().toStdString() + "/KD.BIN",
                                   m_folder.Path("program/KD.BIN"));
        // The two names are equally long, which makes their records equally long. RecordBytes()
        // and the damage positions rely on this, so a longer name for one of them would break the
        // expected offsets.
        WritePicture(m_folder.Path("a.png"), 40, 30);
        WritePicture(m_folder.Path("b.png"), 30, 40);
        CPhotoList list;
        list.Insert(m_folder.Path("a.png"), nullptr);
        list.Insert(m_folder.Path("b.png"), nullptr);
        // With no framing or settings changed, the file is two records and a 4-byte terminator.
        // The case that cuts the last 4 bytes depends on nothing following the terminator.
        list.SaveAs(m_folder.Path("album.pl"));
    }
    // The default "C" gives the English messages that most of these tests look for.
    ProcessResult Run(const QStringList& arguments, const QString& strLang = QStringLiteral("C"))
    {
        return RunProcess(Q(m_folder.Path("program/kalidor")), arguments, m_folder.Path("config/"),
                          strLang);
    }

    // The bytes of a.png's record in the list, and of b.png's.
    std::size_t RecordBytes() const { return 4 + m_folder.Path("a.png").size() + 4; }

    TempFolder m_folder;
};

struct ClashCase {
    const char* szName;
    // A function and not a fixed string, because the path lies in the fixture's temporary folder
    // and some cases must first create a link there.
    std::function<std::string(TempFolder&)> output; // makes the -o path
    const char* szFile;                             // the file it would have replaced
    const char* szTold;                             // part of the line
};

class CliImageClash : public CliListFiles, public testing::WithParamInterface<ClashCase> {};

TEST_P(CliImageClash, IsRefusedAsWrongArgumentsAndTouchesNothing)
{
    const ClashCase& c = GetParam();
    // Called once, before the run: for the link cases it creates the link, and a second call would
    // throw because the link already exists.
    const std::string strOut = c.output(m_folder);
    // Read before the run, to be compared afterwards; the exit code alone would not show that the
    // file was left as it was.
    const Bytes before = ReadBytes(m_folder.Path(c.szFile));
    const ProcessResult run = Run({"-g", Q(m_folder.Path("album.pl")), "-o", Q(strOut)});
    EXPECT_EQ(run.nExit, 2) << run.strErr.toStdString();
    // The message repeats the -o path as it was typed and then the file it leads to. For the
    // symbolic link it reads: -o .../album.gba names the photo list .../album.pl.
    EXPECT_TRUE(run.strErr.contains(
        QStringLiteral("kalidor: -o %1 names the %2 %3")
            .arg(Q(strOut), QLatin1String(c.szTold), Q(m_folder.Path(c.szFile)))))
        << run.strErr.toStdString();
    EXPECT_EQ(ReadBytes(m_folder.Path(c.szFile)), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliImageClash,
    testing::Values(ClashCase{"TheListItself", [](TempFolder& f) { return f.Path("album.pl"); },
                              "album.pl", "photo list"},
                    ClashCase{"ALinkToTheList",
                              [](TempFolder& f) {
                                  // A different name and extension, so comparing the two paths as
                                  // text would not find the clash.
                                  std::filesystem::create_symlink(f.Path("album.pl"),
                                                                  f.Path("album.gba"));
                                  return f.Path("album.gba");
                              },
                              "album.pl", "photo list"},
                    ClashCase{"AHardLinkToTheList",
                              [](TempFolder& f) {
                                  // A hard link is a second equal name of the same file. There is
                                  // no link to follow, so only the identity of the file itself
                                  // reveals the clash.
                                  std::filesystem::create_hard_link(f.Path("album.pl"),
                                                                    f.Path("hard.gba"));
                                  return f.Path("hard.gba");
                              },
                              "album.pl", "photo list"},
                    ClashCase{"TheViewer", [](TempFolder& f) { return f.Path("program/KD.BIN"); },
                              "program/KD.BIN", "viewer"},
                    ClashCase{"ALinkToTheViewer",
                              [](TempFolder& f) {
                                  std::filesystem::create_symlink(f.Path("program/KD.BIN"),
                                                                  f.Path("kd.gba"));
                                  return f.Path("kd.gba");
                              },
                              "program/KD.BIN", "viewer"},
                    ClashCase{"APhotoOfTheList", [](TempFolder& f) { return f.Path("b.png"); },
                              "b.png", "photo"},
                    ClashCase{"AnotherNameOfAPhoto",
                              [](TempFolder& f) {
                                  // The folder must exist, since the system looks up "sub" before
                                  // it goes back with "..".
                                  std::filesystem::create_directories(f.Path("sub"));
                                  return f.Path("sub/../a.png");
                              },
                              "a.png", "photo"}),
    [](const auto& info) { return std::string(info.param.szName); });

TEST_F(CliListFiles, AnImageBesideTheListIsWritten)
{
    // The counterpart to the clashes: the same folder and base name with another extension is a
    // separate file and must be accepted.
    const ProcessResult run =
        Run({"-g", Q(m_folder.Path("album.pl")), "-o", Q(m_folder.Path("album.gba"))});
    EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
}

struct DamageCase {
    const char* szName;
    // The record size is passed in because it depends on the temporary path and is not known when
    // the table is built.
    std::function<void(Bytes&, std::size_t nRecord)> damage; // nRecord: a record's bytes
    // Used twice: it gives the byte named in the message and the number of photos that --partial
    // still puts in the image.
    std::size_t nRecordsBefore; // the damage begins after this many records
    const char* szRead;         // what the line says was read
};

class CliDamagedList : public CliListFiles, public testing::WithParamInterface<DamageCase> {};

// The list holds a.png (record of 4 + n + 4 bytes) then b.png.
TEST_P(CliDamagedList, IsToldAndGivesNoImageWithoutPartial)
{
    const DamageCase& c = GetParam();
    Bytes bytes = ReadBytes(m_folder.Path("album.pl"));
    c.damage(bytes, RecordBytes());
    WriteBytes(m_folder.Path("album.pl"), bytes);
    // Damage is reported at the start of the first record that cannot be read, not at the faulty
    // byte inside it. With a path of 12 bytes a record takes 4 + 12 + 4 = 20, so the positions are
    // 20 after one record and 40 after two.
    const QString strLine = QStringLiteral("%1: the photo list is damaged at byte %2; %3 read.")
                                .arg(Q(m_folder.Path("album.pl")))
                                .arg(c.nRecordsBefore * RecordBytes())
                                .arg(QLatin1String(c.szRead));
    const QStringList arguments = {"-g", Q(m_folder.Path("album.pl")), "-o",
                                   Q(m_folder.Path("out.gba"))};

    const ProcessResult refused = Run(arguments);
    EXPECT_EQ(refused.nExit, 1);
    EXPECT_EQ(refused.strErr.count(strLine), 1) << refused.strErr.toStdString();
    // A refused run must not leave an empty or half-written image either.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("out.gba")));

    // The same arguments on the same damaged file, so --partial alone turns the refusal into an
    // image. The warning must still be given.
    const ProcessResult partial = Run(arguments + QStringList{"--partial"});
    EXPECT_EQ(partial.nExit, 0) << partial.strErr.toStdString();
    EXPECT_EQ(partial.strErr.count(strLine), 1) << partial.strErr.toStdString();
    EXPECT_TRUE(partial.strErr.contains(c.nRecordsBefore == 1
                                            ? QLatin1String("written, 1 photo in the image")
                                            : QLatin1String("written, 2 photos in the image")))
        << partial.strErr.toStdString();
}

// With records of 20 bytes the list has 44. Cutting it to 30 leaves the second record's length and
// 6 bytes of its path; cutting it to 40 leaves two whole records and no terminator.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliDamagedList,
    testing::Values(
        DamageCase{"CutInTheSecondRecord", [](Bytes& b, std::size_t n) { b.resize(n + 10); }, 1,
                   "the photo before the damage was"},
        DamageCase{"CutBeforeTheTerminator", [](Bytes& b, std::size_t) { b.resize(b.size() - 4); },
                   2, "the 2 photos before the damage were"},
        DamageCase{"ABogusLength",
                   [](Bytes& b, std::size_t n) {
                       // 1048576 bytes, far more than the file holds. It overwrites the second
                       // record's length in place, so the file keeps its size and the first record
                       // stays readable.
                       const Bytes bogus = U32(0x00100000);
                       std::copy(bogus.begin(), bogus.end(), b.begin() + std::ptrdiff_t(n));
                   },
                   1, "the photo before the damage was"}),
    [](const auto& info) { return std::string(info.param.szName); });

// A length zeroed in the middle reads as an early terminator: what follows is
// no settings block, and the list is as damaged as one cut there.
TEST_F(CliListFiles, AZeroTooEarlyIsADamagedList)
{
    Bytes bytes = ReadBytes(m_folder.Path("album.pl"));
    const Bytes zero = U32(0);
    // Falls on the length field of the second record, so one photo is read and the rest of that
    // record stands where a settings block would.
    std::copy(zero.begin(), zero.end(), bytes.begin() + std::ptrdiff_t(RecordBytes()));
    WriteBytes(m_folder.Path("album.pl"), bytes);
    const ProcessResult run =
        Run({"-g", Q(m_folder.Path("album.pl")), "-o", Q(m_folder.Path("out.gba"))});
    EXPECT_EQ(run.nExit, 1);
    // The four zero bytes count as the terminator, so the unreadable block begins right after
    // them: with a 20-byte record that is byte 24.
    EXPECT_TRUE(run.strErr.contains(QStringLiteral("(the bytes from byte %1 on); every photo read, "
                                                   "1 in all")
                                        .arg(RecordBytes() + 4)))
        << run.strErr.toStdString();
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("out.gba")));
}

TEST_F(CliListFiles, TheListFileReadOrWrittenForAnotherNameIsNamed)
{
    // Only Album.pl exists now, so a run given Album.PL can succeed only by turning to the name
    // with the small extension. This needs a file system that tells capitals from small letters.
    std::filesystem::rename(m_folder.Path("album.pl"), m_folder.Path("Album.pl"));
    const ProcessResult run =
        Run({"-g", Q(m_folder.Path("Album.PL")), "-o", Q(m_folder.Path("out.gba")), "--save-list",
             Q(m_folder.Path("copy.list"))});
    EXPECT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_TRUE(
        run.strErr.contains(QStringLiteral("%1: read from %2, the photo list's own name.")
                                .arg(Q(m_folder.Path("Album.PL")), Q(m_folder.Path("Album.pl")))))
        << run.strErr.toStdString();
    EXPECT_TRUE(
        run.strErr.contains(QStringLiteral("%1: written to %2, the photo list's own name.")
                                .arg(Q(m_folder.Path("copy.list")), Q(m_folder.Path("copy.pl")))))
        << run.strErr.toStdString();
    // The extension asked for was .list: it is replaced and not added to, giving copy.pl.
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("copy.pl")));

    // The file looked for is named when it cannot be read.
    std::filesystem::copy_file(m_folder.Path("Album.pl"), m_folder.Path("Other.PL"));
    // Other.PL does exist and is a good list, but the program looks for Other.pl, so the run fails
    // and the message names that file.
    const ProcessResult missing =
        Run({"-g", Q(m_folder.Path("Other.PL")), "-o", Q(m_folder.Path("out.gba"))});
    EXPECT_EQ(missing.nExit, 1);
    EXPECT_TRUE(missing.strErr.contains(
        QStringLiteral("%1: the photo list cannot be read.").arg(Q(m_folder.Path("Other.pl")))))
        << missing.strErr.toStdString();

    // Named as they are, nothing more is said.
    const ProcessResult plain =
        Run({"-g", Q(m_folder.Path("Album.pl")), "-o", Q(m_folder.Path("out.gba")), "--save-list",
             Q(m_folder.Path("copy.pl"))});
    EXPECT_EQ(plain.nExit, 0);
    // These words are common to the reading and the writing message, so one check covers both.
    EXPECT_FALSE(plain.strErr.contains(QLatin1String("own name"))) << plain.strErr.toStdString();
}

TEST_F(CliListFiles, CountsTakeTheSingularAndPluralOfTheLanguage)
{
    // The file exists but holds no picture, so it is counted as left out while the run still
    // succeeds.
    WriteBytes(m_folder.Path("broken.png"), BytesOf("not a picture"));
    const struct {
        // Names relative to the temporary folder. The same name may appear twice, and then it
        // counts twice.
        QStringList photos;
        const char* szLang;
        const char* szTold;
    } cases[] = {
        {{"a.png"}, "C", "written, 1 photo in the image, 0 left out."},
        {{"a.png", "b.png", "broken.png"}, "C", "written, 2 photos in the image, 1 left out."},
        {{"a.png"}, "fr_FR.UTF-8", "écrite, 1 photo dans l'image, 0 laissée de côté."},
        {{"a.png", "b.png", "broken.png"},
         "fr_FR.UTF-8",
         "écrite, 2 photos dans l'image, 1 laissée de côté."},
        {{"a.png", "broken.png", "broken.png"},
         "fr_FR.UTF-8",
         "écrite, 1 photo dans l'image, 2 laissées de côté."},
    };
    // The two counts take their forms independently: one photo with two left out pairs a singular
    // with a plural. French uses the singular for zero as well, hence "0 laissée".
    for (const auto& c : cases) {
        QStringList arguments = {"-g"};
        for (const QString& strPhoto : c.photos)
            arguments << Q(m_folder.Path(strPhoto.toStdString()));
        // Each case writes to the same out.gba, so from the second one on an existing image is
        // replaced.
        const ProcessResult run = Run(arguments + QStringList{"-o", Q(m_folder.Path("out.gba"))},
                                      QLatin1String(c.szLang));
        EXPECT_EQ(run.nExit, 0);
        // The French texts hold accented letters in UTF-8, which QLatin1String would read as two
        // characters each.
        EXPECT_TRUE(run.strErr.contains(QString::fromUtf8(c.szTold))) << run.strErr.toStdString();
    }
}

} // namespace
