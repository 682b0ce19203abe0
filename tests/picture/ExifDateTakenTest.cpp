// SPDX-License-Identifier: MIT
// The date taken comes from DateTimeOriginal in the EXIF IFD, in either byte
// order; a photo without it, or with a date that is no calendar day, has none.

#include "picture/ExifDateTaken.h"

#include "ExifJpeg.h"
#include "PictureFixtures.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(ExifDateTaken, ReadFromAJpegsExif)
{
    const struct {
        const char* szDate; // null: no date tag at all
        bool bLittleEndian;
        std::optional<CalendarDate> expected;
    } cases[] = {
        {"2023:05:17 10:30:00", false, CalendarDate{2023, 5, 17}},
        {"2023:05:17 10:30:00", true, CalendarDate{2023, 5, 17}},
        {"1999:12:31 23:59:59", false, CalendarDate{1999, 12, 31}},
        {"2024:02:29 00:00:00", false, CalendarDate{2024, 2, 29}},
        {nullptr, false, std::nullopt},
        {"0000:00:00 00:00:00", false, std::nullopt}, // what cameras write without a clock
        {"2023:02:30 10:00:00", false, std::nullopt},
        {"2023:13:01 10:00:00", false, std::nullopt},
        {"2023-05-17 10:30:00", false, std::nullopt},
        {"    :  :     :  :  ", false, std::nullopt},
    };
    CPictureFolder folder;
    const std::string path = folder.Path("photo.jpg");
    for (const auto& c : cases) {
        WriteBytes(path, JpegWithExif(QuadrantImage(32, 16), 1, c.szDate, c.bLittleEndian));
        EXPECT_EQ(PPL_ReadDateTaken(path.c_str()), c.expected) << (c.szDate ? c.szDate : "none");
    }
}

TEST(ExifDateTaken, NoneWithoutExifOrFile)
{
    CPictureFolder folder;
    WriteWithQt(folder.Path("plain.jpg"), QuadrantImage(32, 16), "jpeg");
    WriteWithQt(folder.Path("plain.png"), QuadrantImage(32, 16), "png");
    for (const char* name : {"plain.jpg", "plain.png", "missing.jpg"})
        EXPECT_EQ(PPL_ReadDateTaken(folder.Path(name).c_str()), std::nullopt) << name;
}

TEST(ExifDateTaken, ATagPointingPastTheDataGivesNone)
{
    // MM, 42, IFD at 8 holding the EXIF IFD's place 26; there a DateTimeOriginal
    // whose text lies at 4000, past the 44 bytes.
    const Bytes tiff = {'M', 'M', 0, 42, 0, 0,  0,  8, 0,    1,    0x87, 0x69, 0, 4,    0,
                        0,   0,   1, 0,  0, 0,  26, 0, 0,    0,    0,    0,    1, 0x90, 0x03,
                        0,   2,   0, 0,  0, 20, 0,  0, 0x0F, 0xA0, 0,    0,    0, 0};
    EXPECT_EQ(ExifDateTaken(tiff.data(), tiff.size()), std::nullopt);
    for (std::size_t n = 0; n < tiff.size(); ++n)
        EXPECT_EQ(ExifDateTaken(tiff.data(), n), std::nullopt) << n;
}

} // namespace
