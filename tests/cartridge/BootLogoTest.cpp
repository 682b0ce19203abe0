// SPDX-License-Identifier: MIT
// The boot logo is taken only from a file that looks like a GBA ROM, and a
// generated image carries it at 0x04 to 0x9F with its header's complement
// right, while the viewer's own file stays as it was. The ROMs here are random
// bytes with a valid header around them: no real logo is needed to test this.

#include "HostileFiles.h"
#include "TestFiles.h"
#include "cartridge/AppDirectory.h"
#include "cartridge/BootLogo.h"
#include "cartridge/RomWriter.h"
#include "model/PhotoList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>

namespace {

// The sum of 0xA0 to 0xBC, plus 0x19, plus the complement at 0xBD is 0
// modulo 256.
std::uint8_t Complement(const Bytes& header)
{
    unsigned sum = 0;
    for (std::size_t i = 0xA0; i < 0xBD; ++i)
        sum += header.at(i);
    return std::uint8_t(0u - sum - 0x19u);
}

// nBytes of random bytes shaped as a cartridge: the fixed byte 0x96 at 0xB2
// and a right complement.
Bytes TestRom(std::size_t nBytes, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes rom(nBytes);
    for (std::uint8_t& b : rom)
        b = std::uint8_t(random());
    rom.at(0xB2) = 0x96;
    rom.at(0xBD) = Complement(rom);
    return rom;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to)
{
    return Bytes(bytes.begin() + long(from), bytes.begin() + long(to));
}

struct RefusedCase
{
    const char* name;
    std::function<void(const std::string&)> make; // writes the file at the path
    LogoCheck expected;
};

class RefusedRom : public testing::TestWithParam<RefusedCase>
{
protected:
    TempFolder m_folder;
};

TEST_P(RefusedRom, SaysWhyAndKeepsThePreviousLogo)
{
    const RefusedCase& c = GetParam();
    const std::string path = m_folder.Path("rom.gba");
    c.make(path);
    BootLogo logo;
    logo.fill(0xAB);
    LogoCheck check = LogoCheck::Ok;
    EXPECT_TRUE(ReturnsWithoutBlocking(path, [&] { check = ReadBootLogo(path, logo); }));
    EXPECT_EQ(check, c.expected);
    EXPECT_EQ(logo, [] {
        BootLogo previous;
        previous.fill(0xAB);
        return previous;
    }());
}

const RefusedCase kRefusedRoms[] = {
    RefusedCase{"Missing", [](const std::string&) {}, LogoCheck::CannotRead},
    RefusedCase{"Folder", [](const std::string& p) { std::filesystem::create_directory(p); },
                LogoCheck::CannotRead},
#ifndef _WIN32 // Windows has no FIFOs
    RefusedCase{"Fifo", [](const std::string& p) { mkfifo(p.c_str(), 0600); },
                LogoCheck::CannotRead},
#endif
    RefusedCase{"Empty", [](const std::string& p) { WriteBytes(p, {}); }, LogoCheck::TooSmall},
    RefusedCase{"OneByteShort",
                [](const std::string& p) { WriteBytes(p, Slice(TestRom(192, 1), 0, 191)); },
                LogoCheck::TooSmall},
    RefusedCase{"NoFixedByte",
                [](const std::string& p) {
                    Bytes rom = TestRom(192, 2);
                    rom[0xB2] = 0x95;
                    rom[0xBD] = Complement(rom);
                    WriteBytes(p, rom);
                },
                LogoCheck::NotGbaRom},
    RefusedCase{"WrongComplement",
                [](const std::string& p) {
                    Bytes rom = TestRom(4096, 3);
                    rom[0xBD] ^= 1;
                    WriteBytes(p, rom);
                },
                LogoCheck::BadComplement},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedRom, testing::ValuesIn(kRefusedRoms),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                             return info.param.name;
                         });

TEST(BootLogo, IsReadFromAnythingShapedAsARom)
{
    TempFolder folder;
    for (const std::size_t nBytes : {std::size_t(192), std::size_t(1 << 20)}) {
        const Bytes rom = TestRom(nBytes, 4);
        WriteBytes(folder.Path("rom.gba"), rom);
        BootLogo logo{};
        ASSERT_EQ(ReadBootLogo(folder.Path("rom.gba"), logo), LogoCheck::Ok) << nBytes;
        EXPECT_EQ(Bytes(logo.begin(), logo.end()), Slice(rom, 0x04, 0xA0)) << nBytes;
    }
}

class LogoImage : public testing::Test
{
protected:
    void SetUp() override
    {
        std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", m_folder.Dir().c_str());
        WritePicture(m_folder.Path("a.png"), 8, 8);
        m_list.Add(m_folder.Path("a.png"));
    }
    TempFolder m_folder;
    CPhotoList m_list;
};

TEST_F(LogoImage, CarriesTheLogoWithItsComplementRight)
{
    // A viewer whose complement is wrong shows that it is written again.
    Bytes viewer = TestRom(512, 5);
    viewer[0xBD] ^= 0x5A;
    WriteBytes(m_folder.Path("KD.BIN"), viewer);
    const Bytes rom = TestRom(1024, 6);
    WriteBytes(m_folder.Path("rom.gba"), rom);
    BootLogo logo{};
    ASSERT_EQ(ReadBootLogo(m_folder.Path("rom.gba"), logo), LogoCheck::Ok);

    RomOptions options;
    options.pLogo = &logo;
    ASSERT_EQ(m_list.GenerateRom(m_folder.Path("out.gba"), 0, options), 1);
    const Bytes image = ReadBytes(m_folder.Path("out.gba"));
    ASSERT_GT(image.size(), viewer.size());
    EXPECT_EQ(Slice(image, 0, 0x04), Slice(viewer, 0, 0x04));
    EXPECT_EQ(Slice(image, 0x04, 0xA0), Slice(rom, 0x04, 0xA0));
    EXPECT_EQ(Slice(image, 0xA0, 0xBD), Slice(viewer, 0xA0, 0xBD));
    EXPECT_EQ(image[0xBD], Complement(image));
    EXPECT_EQ(Slice(image, 0xBE, viewer.size()), Slice(viewer, 0xBE, viewer.size()));
    EXPECT_EQ(Slice(image, viewer.size(), viewer.size() + 6), BytesOf("PHOTOS"));
    EXPECT_EQ(ReadBytes(m_folder.Path("KD.BIN")), viewer) << "the viewer's file is not changed";

    ASSERT_EQ(m_list.GenerateRom(m_folder.Path("plain.gba"), 0), 1);
    EXPECT_EQ(Slice(ReadBytes(m_folder.Path("plain.gba")), 0, viewer.size()), viewer)
        << "without a logo the viewer is copied as it is";
}

TEST_F(LogoImage, AViewerTooShortForAHeaderCannotTakeALogo)
{
    WriteBytes(m_folder.Path("KD.BIN"), Slice(TestRom(192, 7), 0, 191));
    BootLogo logo{};
    logo.fill(1);
    RomOptions options;
    options.pLogo = &logo;
    EXPECT_EQ(m_list.GenerateRom(m_folder.Path("out.gba"), 0, options), 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("out.gba")));
}

} // namespace
