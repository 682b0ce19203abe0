// SPDX-License-Identifier: MIT
#pragma once

// Pictures the picture tests write for themselves: through Qt's writers, through
// GraphicsMagick for the formats Qt cannot write, and by hand where a file must
// lie about itself or a GIF is wanted.

#include "ResidentMemory.h"
#include "picture/PictureLibrary.h"

#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// A folder of its own for each test, gone when the test ends.
class CPictureFolder {
public:
    std::string Path(const std::string& strName) const;

private:
    QTemporaryDir m_dir;
};

// A loaded picture (PicturePtr), null when the library gave none.
PicturePtr Load(const std::string& strPath, int nBoxWidth = 0, int nBoxHeight = 0);
PicturePtr LoadFitted(const std::string& strPath, int nBoxWidth, int nBoxHeight,
                      PictureStatus* pStatus = nullptr);

// Peak signal-to-noise ratio of two pictures of the same size, in dB, over red,
// green and blue in any layouts.
double Psnr(const PPL_Picture& a, const PPL_Picture& b);

// The colour of pixel (x, y), y counted from the top row, in any layout.
Rgb PixelAt(const PPL_Picture& picture, int x, int y);

// A picture whose every pixel differs from its neighbours, with few enough
// colours for a palette: red grows to the right, green downwards.
Rgb PatternColor(int x, int y);
QImage PatternImage(int nWidth, int nHeight);

// Colours without order, which no compressor can shrink much.
QImage NoiseImage(int nWidth, int nHeight);

// Four quadrants of plain colours (top left red, top right green, bottom left
// blue, bottom right white): which way up a picture is shows at a glance.
QImage QuadrantImage(int nWidth, int nHeight);
Rgb QuadrantColor(int nQuadrant); // 0 top left, 1 top right, 2 bottom left, 3 bottom right

void WriteWithQt(const std::string& strPath, const QImage& image, const char* szFormat,
                 int nQuality = -1);

// A PNG written by libpng itself: colour type and depth as PNG numbers them.
struct PngSpec {
    int nWidth, nHeight;
    int nColourType; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int nDepth;      // bits a sample: 1, 2, 4, 8 or 16 as the type allows
    bool bInterlaced = false;
    bool bTransparentPalette = false; // a tRNS chunk for a palette
    int Channels() const;
};
void WritePng(const std::string& strPath, const PngSpec& spec);

// A GIF of the image's colours (256 at most), written by hand.
void WriteGif(const std::string& strPath, const QImage& image);

enum class EMagickStyle {
    Plain,
    Rle,
    Palette,
    PaletteRle,
};
// Writes the image through GraphicsMagick's coder szMagick ("TGA", "PCX", ...),
// with its alpha channel if it has one.
void WriteWithMagick(const std::string& strPath, const QImage& image, const char* szMagick,
                     EMagickStyle style = EMagickStyle::Plain);

// A JPEG with an EXIF APP1 segment that holds the orientation tag alone.
Bytes JpegWithOrientation(const QImage& image, int nOrientation);

Bytes ReadBytes(const std::string& strPath);
void WriteBytes(const std::string& strPath, const Bytes& bytes);

// Files whose header claims nWidth x nHeight pixels and that hold nothing more
// than a header (and for JPEG the smallest scan that closes the stream).
Bytes PngHeader(std::uint32_t nWidth, std::uint32_t nHeight);
Bytes BmpHeader(std::int32_t nWidth, std::int32_t nHeight);
Bytes GifHeader(std::uint16_t nWidth, std::uint16_t nHeight);
Bytes JpegHeader(std::uint16_t nWidth, std::uint16_t nHeight);
Bytes TgaHeader(std::uint16_t nWidth, std::uint16_t nHeight);
Bytes PcxHeader(std::uint16_t nWidth, std::uint16_t nHeight);
Bytes SgiHeader(std::uint16_t nWidth, std::uint16_t nHeight);
Bytes RasHeader(std::uint32_t nWidth, std::uint32_t nHeight);
Bytes PpmHeader(std::uint32_t nWidth, std::uint32_t nHeight);
