// SPDX-License-Identifier: MIT
#include "PictureFixtures.h"

#include "ExifJpeg.h"

#include <QBuffer>
#include <QImageWriter>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <zlib.h>

// Builds test pictures in memory, writes them to disk through Qt, GraphicsMagick or raw bytes, and
// reads loaded pictures back pixel by pixel for comparison. The image makers produce top-down
// QImages, while a loaded picture keeps its bottom row first, and PixelAt hides that difference
// from the tests and from Psnr. The header makers assemble files byte by byte from the Append
// helpers, which differ in byte order because each format fixes its own. The file writers report
// trouble through fatal gtest assertions, which leave only the writer itself, so the calling test
// goes on unless it checks.
void WritePixelsWithMagick(const std::string& strPath, int nWidth, int nHeight, const char* szMap,
                           const std::uint8_t* pPixels, const char* szMagick, bool bRle,
                           bool bPalette);

namespace {

// Qt keeps the thread data of the first thread that asks for it to the end of
// the process. Loads under test run on threads of their own, so the test's
// own thread asks first, and no worker's data outlives its thread.
const bool kQtThreadDataIsTheTests = QThread::currentThread() != nullptr;

} // namespace

// Only joins the name to the folder's path; nothing is created on disk until a writer uses the
// result.
std::string CPictureFolder::Path(const std::string& strName) const
{
    return m_dir.filePath(QString::fromStdString(strName)).toStdString();
}

PicturePtr Load(const std::string& strPath, int nBoxWidth, int nBoxHeight)
{
    return PicturePtr(PPL_LoadPicture(strPath.c_str(), nBoxWidth, nBoxHeight));
}

PicturePtr LoadFitted(const std::string& strPath, int nBoxWidth, int nBoxHeight,
                      PictureStatus* pStatus)
{
    return PicturePtr(PPL_LoadFittedPicture(strPath.c_str(), nBoxWidth, nBoxHeight, pStatus));
}

// Sums the squared differences of all three channels and divides by the sample count, so a mean
// squared error of 1 gives 10 * log10(65025), about 48.1 dB. The loops follow the size of a, so b
// must be at least as large.
double Psnr(const PPL_Picture& a, const PPL_Picture& b)
{
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = PixelAt(a, x, y);
            const Rgb q = PixelAt(b, x, y);
            sum +=
                (p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b);
        }
    const double mse = sum / (3.0 * a.width * a.height);
    // Identical pictures would divide by zero; 99 stands for a perfect match and still passes any
    // "greater than" check below it.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// No range check: x and y must lie inside the picture. Alpha, where the layout has it, is ignored.
Rgb PixelAt(const PPL_Picture& picture, int x, int y)
{
    const int nBytes = PPL_BytesPerPixel(picture.layout);
    // Rows are packed without padding and stored bottom row first, so y is flipped. In a 13 x 7
    // picture of 3 bytes a pixel, (0, 0) starts at 6 * 13 * 3 = 234. The cast to size_t comes
    // before the multiplication, so large pictures do not overflow int.
    const std::uint8_t* p =
        picture.pixels +
        (std::size_t(picture.height - 1 - y) * picture.width + std::size_t(x)) * nBytes;
    if (IsGreyLayout(LayoutOf(picture)))
        return {p[0], p[0], p[0]};
    return {p[0], p[1], p[2]};
}

// The channels stay within 0 to 255 only for small coordinates: at (12, 6) the colour is 224, 204,
// 50, but red reaches 258 at x = 14. The value is returned unwrapped, while PatternImage stores it
// through qRgb, which keeps the low 8 bits, so there 258 becomes 2.
Rgb PatternColor(int x, int y)
{
    return {20 + x * 17, 30 + y * 29, 200 - x * 7 - y * 11};
}

QImage PatternImage(int nWidth, int nHeight)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB888);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            const Rgb c = PatternColor(x, y);
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return image;
}

QImage NoiseImage(int nWidth, int nHeight)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB888);
    // A fixed seed makes the same picture on every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            // A linear congruential generator that wraps modulo 2^32. The colours come from its
            // upper three bytes, because the lowest bits of such a generator repeat after very
            // short periods.
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y,
                           qRgb(int(state >> 24), int(state >> 16) & 255, int(state >> 8) & 255));
        }
    return image;
}

// The index is not checked and must be 0 to 3. Bit 0 selects the right half and bit 1 the bottom
// half, which is how QuadrantImage composes it.
Rgb QuadrantColor(int nQuadrant)
{
    static const Rgb s_colors[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    return s_colors[nQuadrant];
}

QImage QuadrantImage(int nWidth, int nHeight)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB888);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            // With an odd size the right and bottom halves get the extra pixel: a width of 63
            // splits into columns 0 to 30 and 31 to 62.
            const Rgb c = QuadrantColor((y >= nHeight / 2 ? 2 : 0) + (x >= nWidth / 2 ? 1 : 0));
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return image;
}

void WriteWithQt(const std::string& strPath, const QImage& image, const char* szFormat,
                 int nQuality)
{
    QImageWriter writer(QString::fromStdString(strPath), szFormat);
    writer.setQuality(nQuality);
    ASSERT_TRUE(writer.write(image)) << strPath << ": " << writer.errorString().toStdString();
}

void WriteWithMagick(const std::string& strPath, const QImage& image, const char* szMagick,
                     EMagickStyle style)
{
    const bool bAlpha = image.hasAlphaChannel();
    // Brings any source format to bytes in R, G, B(, A) order, matching the map string passed
    // below. RGBA8888 is not premultiplied, so the colours of half-transparent pixels stay as they
    // were set.
    const QImage packed =
        image.convertToFormat(bAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int nRowBytes = packed.width() * (bAlpha ? 4 : 3);
    std::vector<std::uint8_t> pixels;
    // QImage pads its rows to 4 bytes, so rows are copied one at a time without the padding: 13
    // RGB pixels take 39 bytes of a 40-byte scan line.
    for (int y = 0; y < packed.height(); ++y)
        pixels.insert(pixels.end(), packed.constScanLine(y), packed.constScanLine(y) + nRowBytes);
    WritePixelsWithMagick(strPath, packed.width(), packed.height(), bAlpha ? "RGBA" : "RGB",
                          pixels.data(), szMagick,
                          style == EMagickStyle::Rle || style == EMagickStyle::PaletteRle,
                          style == EMagickStyle::Palette || style == EMagickStyle::PaletteRle);
}

// Keeps the low 16 bits; higher bits are dropped without notice.
static void AppendU16Be(Bytes& bytes, unsigned n)
{
    bytes.push_back(std::uint8_t(n >> 8));
    bytes.push_back(std::uint8_t(n));
}

static void AppendU32Be(Bytes& bytes, std::uint32_t n)
{
    AppendU16Be(bytes, n >> 16);
    AppendU16Be(bytes, n & 0xFFFF);
}

static void AppendU16Le(Bytes& bytes, unsigned n)
{
    bytes.push_back(std::uint8_t(n));
    bytes.push_back(std::uint8_t(n >> 8));
}

// Low half first, so 2835 (0x0B13) becomes 13 0B 00 00.
static void AppendU32Le(Bytes& bytes, std::uint32_t n)
{
    AppendU16Le(bytes, n & 0xFFFF);
    AppendU16Le(bytes, n >> 16);
}

// Stops before the terminating zero, which is not written.
static void AppendText(Bytes& bytes, const char* szText)
{
    while (*szText != '\0')
        bytes.push_back(std::uint8_t(*szText++));
}

Bytes JpegWithOrientation(const QImage& image, int nOrientation)
{
    return JpegWithExif(image, nOrientation);
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
Bytes ReadBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& strPath, const Bytes& bytes)
{
    std::ofstream out(strPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open is caught here as well, since it leaves the stream in a failed state and the
    // write then does nothing.
    ASSERT_TRUE(out.good()) << strPath;
}

static void AppendPngChunk(Bytes& bytes, const char* szType, const Bytes& data)
{
    // The length counts the data alone, while the CRC below covers type and data but not the
    // length. IHDR with 13 data bytes thus takes 4 + 4 + 13 + 4 = 25 bytes, and an empty IEND
    // takes 12.
    AppendU32Be(bytes, std::uint32_t(data.size()));
    Bytes typed;
    AppendText(typed, szType);
    typed.insert(typed.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), typed.begin(), typed.end());
    AppendU32Be(bytes, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

Bytes PngHeader(std::uint32_t nWidth, std::uint32_t nHeight)
{
    Bytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    AppendU32Be(ihdr, nWidth);
    AppendU32Be(ihdr, nHeight);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    AppendPngChunk(bytes, "IHDR", ihdr);
    // No IDAT chunk comes before the end, so the chunks and their checksums are well formed but
    // there is no pixel data.
    AppendPngChunk(bytes, "IEND", {});
    return bytes;
}

Bytes BmpHeader(std::int32_t nWidth, std::int32_t nHeight)
{
    Bytes bytes = {'B', 'M'};
    AppendU32Le(bytes, 54); // file size: the headers alone
    AppendU32Le(bytes, 0);  // reserved
    AppendU32Le(bytes, 54); // pixels right after the headers
    AppendU32Le(bytes, 40); // BITMAPINFOHEADER
    // The conversion keeps the bit pattern of a negative number, so a test can claim a negative
    // size; in BMP a negative height means top row first.
    AppendU32Le(bytes, std::uint32_t(nWidth));
    AppendU32Le(bytes, std::uint32_t(nHeight));
    AppendU16Le(bytes, 1);    // planes
    AppendU16Le(bytes, 24);   // bits per pixel
    AppendU32Le(bytes, 0);    // BI_RGB
    AppendU32Le(bytes, 0);    // image size, may be 0 for BI_RGB
    AppendU32Le(bytes, 2835); // 72 dpi
    AppendU32Le(bytes, 2835);
    AppendU32Le(bytes, 0); // colours used
    AppendU32Le(bytes, 0); // important colours
    return bytes;
}

Bytes GifHeader(std::uint16_t nWidth, std::uint16_t nHeight)
{
    Bytes bytes;
    AppendText(bytes, "GIF89a");
    AppendU16Le(bytes, nWidth); // logical screen
    AppendU16Le(bytes, nHeight);
    bytes.insert(bytes.end(), {0x80, 0, 0}); // global table of 2 colours
    bytes.insert(bytes.end(), {0, 0, 0, 255, 255, 255});
    bytes.push_back(0x2C); // image descriptor
    AppendU16Le(bytes, 0);
    AppendU16Le(bytes, 0);
    AppendU16Le(bytes, nWidth);
    AppendU16Le(bytes, nHeight);
    bytes.push_back(0);
    // Minimum code size 2 makes the codes 3 bits wide, with clear = 4 and end = 5. Packed from the
    // low bit up they give 4 + 5 * 8 = 0x2C, a sub-block of one byte, and the 0 ends the data.
    bytes.insert(bytes.end(), {2, 1, 0x2C, 0}); // LZW: clear code, end code
    bytes.push_back(0x3B);                      // trailer
    return bytes;
}

Bytes JpegHeader(std::uint16_t nWidth, std::uint16_t nHeight)
{
    Bytes bytes = {0xFF, 0xD8};                                // SOI
    bytes.insert(bytes.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00}); // DQT, table 0
    // With the 2 length bytes and the table number these 64 entries make up the 0x43 (67) bytes
    // the segment declares.
    bytes.insert(bytes.end(), 64, 1);
    bytes.insert(bytes.end(), {0xFF, 0xC0, 0x00, 0x0B, 8}); // SOF0, 8 bits
    // JPEG stores the height before the width, unlike the other headers here.
    AppendU16Be(bytes, nHeight);
    AppendU16Be(bytes, nWidth);
    bytes.insert(bytes.end(), {1, 1, 0x11, 0}); // one component, 1x1, table 0
    bytes.insert(bytes.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0}); // SOS
    bytes.insert(bytes.end(), {0x00, 0x00, 0xFF, 0xD9});                       // a little data, EOI
    return bytes;
}

Bytes TgaHeader(std::uint16_t nWidth, std::uint16_t nHeight)
{
    Bytes bytes = {0, 0, 2};         // no id, no colour map, true colour
    bytes.insert(bytes.end(), 5, 0); // colour map fields: first entry, length, entry size
    AppendU16Le(bytes, 0);           // origin
    AppendU16Le(bytes, 0);
    AppendU16Le(bytes, nWidth);
    AppendU16Le(bytes, nHeight);
    // Bit 5 of the descriptor byte, 0x20, sets the top-down order. These two bytes complete the
    // 18-byte header.
    bytes.insert(bytes.end(), {24, 0x20}); // 24 bits, top row first
    return bytes;
}

Bytes PcxHeader(std::uint16_t nWidth, std::uint16_t nHeight)
{
    Bytes bytes = {0x0A, 5, 1, 8}; // ZSoft, version 5, RLE, 8 bits per plane
    // The size is max - min + 1; a zero size needs min above max.
    AppendU16Le(bytes, nWidth == 0 ? 1 : 0);
    AppendU16Le(bytes, nHeight == 0 ? 1 : 0);
    // A width of 1 gives min 0 and max 0; a width of 0 gives min 1 and max 0, so max - min + 1
    // comes to 0.
    AppendU16Le(bytes, nWidth == 0 ? 0 : nWidth - 1u);
    AppendU16Le(bytes, nHeight == 0 ? 0 : nHeight - 1u);
    AppendU16Le(bytes, 72);
    AppendU16Le(bytes, 72);
    bytes.insert(bytes.end(), 48, 0);        // EGA palette
    bytes.push_back(0);                      // reserved
    bytes.push_back(3);                      // planes: RGB
    // Rounds up to an even count: 13 becomes 14 and 12 stays 12.
    AppendU16Le(bytes, (nWidth + 1u) & ~1u); // bytes per plane line, even
    AppendU16Le(bytes, 1);                   // colour palette
    // The fields above fill 70 bytes; a PCX header is always 128 long.
    bytes.resize(128, 0);
    return bytes;
}

Bytes SgiHeader(std::uint16_t nWidth, std::uint16_t nHeight)
{
    Bytes bytes;
    AppendU16Be(bytes, 474); // magic
    bytes.push_back(0);      // verbatim
    bytes.push_back(1);      // 1 byte per channel
    AppendU16Be(bytes, 3);   // dimensions
    AppendU16Be(bytes, nWidth);
    AppendU16Be(bytes, nHeight);
    AppendU16Be(bytes, 3);   // channels
    AppendU32Be(bytes, 0);   // minimum pixel value
    AppendU32Be(bytes, 255); // maximum pixel value
    // The fields above take 20 bytes of the fixed 512-byte header. Zero in the colour map field
    // means normal.
    bytes.resize(512, 0);    // name, colour map: normal; padding
    return bytes;
}

Bytes RasHeader(std::uint32_t nWidth, std::uint32_t nHeight)
{
    Bytes bytes;
    AppendU32Be(bytes, 0x59A66A95); // magic
    AppendU32Be(bytes, nWidth);
    AppendU32Be(bytes, nHeight);
    AppendU32Be(bytes, 24); // depth
    AppendU32Be(bytes, 0);  // data length, may be 0
    AppendU32Be(bytes, 1);  // standard type
    AppendU32Be(bytes, 0);  // no colour map
    AppendU32Be(bytes, 0);
    return bytes;
}

Bytes PpmHeader(std::uint32_t nWidth, std::uint32_t nHeight)
{
    // The sizes are decimal text, so the header's length varies: 4 x 3 gives 11 bytes.
    const std::string text =
        "P6\n" + std::to_string(nWidth) + " " + std::to_string(nHeight) + "\n255\n";
    return Bytes(text.begin(), text.end());
}
