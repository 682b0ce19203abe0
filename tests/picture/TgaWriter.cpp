// Uncompressed true-colour TGA files written here, on every system: Qt has no
// TGA writer, and its reader takes this kind only.

#include "PictureFixtures.h"

#include <cstdint>

void WriteTga(const std::string& strPath, const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Bytes tga(18, 0);
    tga[2] = 2; // true colour, uncompressed
    tga[12] = std::uint8_t(rgb.width());
    tga[13] = std::uint8_t(rgb.width() >> 8);
    tga[14] = std::uint8_t(rgb.height());
    tga[15] = std::uint8_t(rgb.height() >> 8);
    tga[16] = 24;
    // Descriptor 0: the bottom row first, blue, green, red.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const std::uint8_t* pRow = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            tga.insert(tga.end(), {pRow[3 * x + 2], pRow[3 * x + 1], pRow[3 * x]});
    }
    WriteBytes(strPath, tga);
}
