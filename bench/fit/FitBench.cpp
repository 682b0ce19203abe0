// SPDX-License-Identifier: MIT
// Loads and fits photos through CPhotoItem::Load and through libvips'
// thumbnailer at the same exact size, in one thread, and compares their time
// and their PSNR against a Lanczos-3 downscale of the full decode: first
// synthetic pictures, then real photographs (Debian's mate-backgrounds,
// gnome-backgrounds' WebPs and python3-skimage, fetched into the build folder
// by bench/fetch-photos.sh, and WebP copies of the others written with libwebp
// at quality 90). Then, in a fresh process, the peak resident memory of a list
// of 100 photos. Ours is a whole load: the fitted picture and the photo's
// cartridge record, which libvips does not make.
//
// bench_fit [folder]: the test pictures are written to the folder (a temporary
// one by default) and left there when a folder is given. Times mean something
// only in an optimised build (-DCMAKE_BUILD_TYPE=Release -DKALIDOR_BUILD_BENCH=ON).

#include "RealPhotos.h"
#include "model/PhotoItem.h"
#include "model/PhotoList.h"
#include "picture/PictureLibrary.h"
#include "picture/PixelAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include <vips/vips.h>
#include <webp/encode.h>

namespace {

// Median takes the element at size / 2, so an odd count gives a true middle: index 10 of 21 runs
// here, index 3 of the 7 for real photographs.
constexpr int kRuns = 21;
constexpr int kPhotoRuns = 7;
constexpr int kListPhotos = 100;

// bJpeg puts a picture under the time goal and into the child process's list of 100; bSharpness
// puts it under the PSNR goal.
struct TestPicture {
    const char* szName;
    const char* szFile;
    bool bJpeg;
    bool bSharpness;
};

// The file names must match those that WritePictures uses: main and RunList find the pictures
// again by these names alone.
const TestPicture kPictures[] = {
    {"photo 12 MP", "photo12.jpg", true, false},
    {"photo 24 MP", "photo24.jpg", true, false},
    {"photo PNG", "photo12.png", false, false},
    {"lines+star", "sharp.jpg", true, true},
};

// Smooth value noise: a random lattice every nCell pixels, interpolated.
class CValueNoise {
public:
    // The lattice holds 256 x 256 values from -1 to 1, drawn from the seed, so equal seeds give
    // equal noise. nCell must be at least 1, because At divides by it; PhotoLike therefore needs a
    // width of at least 60.
    CValueNoise(int nCell, unsigned seed) : m_nCell(nCell), m_values(256 * 256)
    {
        std::mt19937 random(seed);
        for (float& v : m_values)
            v = std::uniform_real_distribution<float>(-1, 1)(random);
    }

    // Blends the four lattice values around the pixel, first across and then down. The weights
    // stay between 0 and 1, so the result stays between -1 and 1. With nCell 4, x = 5 lies in cell
    // 1 at fx = 0.25.
    float At(int x, int y) const
    {
        const float fx = float(x % m_nCell) / m_nCell;
        const float fy = float(y % m_nCell) / m_nCell;
        const int cx = x / m_nCell;
        const int cy = y / m_nCell;
        // This curve is flat at 0 and 1, so neighbouring cells join without a visible crease. For
        // fx = 0.25 it gives 0.0625 * 2.5 = 0.156.
        const float sx = fx * fx * (3 - 2 * fx);
        const float sy = fy * fy * (3 - 2 * fy);
        const float top = Lattice(cx, cy) + (Lattice(cx + 1, cy) - Lattice(cx, cy)) * sx;
        const float bottom =
            Lattice(cx, cy + 1) + (Lattice(cx + 1, cy + 1) - Lattice(cx, cy + 1)) * sx;
        return top + (bottom - top) * sy;
    }

private:
    // The mask wraps the indices, so the cell to the right of 255 is 0 and no coordinate from the
    // picture runs out of the table. The pattern repeats after 256 cells: every 1024 pixels for a
    // cell of 4.
    float Lattice(int x, int y) const { return m_values[(y & 255) * 256 + (x & 255)]; }

    int m_nCell;
    std::vector<float> m_values;
};

// A landscape: sky over hills, textured ground, a few hard-edged objects and
// sensor grain. What matters is the mix of smooth areas, texture and edges.
QImage PhotoLike(int nWidth, int nHeight, unsigned seed)
{
    // At a width of 4000 the cells are 500, 66 and 4 pixels wide. Each noise and the grain get
    // their own seed, so the layers don't follow one another.
    const CValueNoise coarse(nWidth / 8, seed), medium(nWidth / 60, seed + 1), fine(4, seed + 2);
    std::mt19937 random(seed + 3);
    std::uniform_int_distribution<int> grain(-4, 4);
    QImage image(nWidth, nHeight, QImage::Format_RGB888);
    // The sun's disc: for 4000 x 3000 it is centred on (2800, 750) with a radius of 240 pixels.
    const float cx = nWidth * 0.7f, cy = nHeight * 0.25f, r = nHeight * 0.08f;
    for (int y = 0; y < nHeight; ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < nWidth; ++x, p += 3) {
            // Only x enters here, so each column has a single border between sky and ground. It
            // lies between 35 % and 55 % of the height, as the noise runs from -1 to 1.
            const float horizon = nHeight * (0.45f + 0.1f * coarse.At(x, 0));
            float red, green, blue;
            if (y < horizon) {
                const float t = y / horizon;
                red = 90 + 80 * t;
                green = 140 + 60 * t;
                blue = 230 - 20 * t + 10 * medium.At(x, y);
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                    red = 255, green = 240, blue = 200;
            }
            else {
                const float t = 0.5f + 0.5f * coarse.At(x, y);
                const float texture = 35 * medium.At(x, y) + 25 * fine.At(x, y);
                red = 70 + 60 * t + texture;
                green = 100 + 50 * t + texture;
                blue = 40 + 20 * t + texture * 0.5f;
                // The width is cut into strips of a twelfth, and strips 1, 4, 7 and 10 hold a
                // building. At 4000 x 3000 a strip is 333 pixels wide, the first building starts
                // at x = 333, and all lie between rows 1800 and 2400. Green and blue are constant
                // there, which keeps the edges hard.
                if ((x / (nWidth / 12)) % 3 == 1 && y > nHeight * 0.6f && y < nHeight * 0.8f)
                    red = 180 + texture, green = 40, blue = 30; // buildings
            }
            // Each channel draws its own grain, so the noise varies in colour as well as in
            // brightness.
            p[0] = std::uint8_t(std::clamp(int(red) + grain(random), 0, 255));
            p[1] = std::uint8_t(std::clamp(int(green) + grain(random), 0, 255));
            p[2] = std::uint8_t(std::clamp(int(blue) + grain(random), 0, 255));
        }
    }
    return image;
}

// Fine detail up to the full picture's own limit: a Siemens star of 72 spokes
// with edges two pixels wide, over chirps whose frequency rises to one cycle in
// two pixels, horizontally above and vertically below.
QImage Sharpness(int nWidth, int nHeight)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB888);
    const double cx = nWidth / 2.0, cy = nHeight / 2.0, radius = nHeight * 0.4;
    const int nSpokes = 72;
    for (int y = 0; y < nHeight; ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < nWidth; ++x, p += 3) {
            const double dx = x - cx, dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            double v;
            if (r < radius) {
                // Along the arc, sin(72 * angle) has a slope of 72 / r at its zero crossings, and
                // the factor r / 72 makes that 1 per pixel. After clamping, an edge therefore runs
                // from -1 to 1 in about two pixels at any radius above 72. Nearer the centre the
                // contrast falls instead: at r = 36 the sine reaches only 0.5, and the centre is
                // plain grey.
                const double s = std::sin(nSpokes * std::atan2(dy, dx)) * r / nSpokes;
                v = 0.5 + 0.5 * std::clamp(s, -1.0, 1.0);
            }
            else {
                // Phase of a chirp from 1/64 to 1/2 cycle per pixel.
                const bool bTop = y < cy;
                // t runs from 0 to 1 along the direction of the chirp, and extent turns it back
                // into pixels, so both chirps cover the same range of frequencies whatever the
                // picture's proportions.
                const double t = bTop ? double(x) / nWidth : double(y) / nHeight;
                const double extent = bTop ? nWidth : nHeight;
                const double f0 = 1.0 / 64, f1 = 0.5;
                // The phase is the integral of the frequency f0 + (f1 - f0) * t. Putting the
                // rising frequency straight into the sine would overshoot, reaching nearly a whole
                // cycle per pixel at the end instead of a half. Halfway along, the frequency is
                // about 0.26 cycles per pixel.
                const double phase =
                    2 * std::numbers::pi * extent * (f0 * t + (f1 - f0) * t * t / 2);
                v = 0.5 + 0.5 * std::sin(phase);
            }
            // The levels run from 20 to 235, which leaves room at both ends for the overshoot of a
            // sharp resampler before it is clipped at 0 or 255.
            p[0] = p[1] = p[2] = std::uint8_t(std::lround(20 + 215 * v));
        }
    }
    return image;
}

// Lanczos-3 resampling of 8-bit RGB, one axis at a time, in double precision.
std::vector<double> Lanczos1D(const std::vector<double>& in, int nInW, int nInH, int nOutW,
                              bool bHorizontal)
{
    // nOutW is the output length along the axis being resampled, so in the vertical pass it is a
    // height. The other axis keeps its length.
    const int nInLen = bHorizontal ? nInW : nInH;
    const int nLines = bHorizontal ? nInH : nInW;
    const double scale = double(nInLen) / nOutW;
    // When shrinking, the kernel widens with the scale and so averages away detail that the output
    // can't hold. From 4000 to 200 the scale is 20, and the kernel reaches 60 input pixels to
    // either side. When enlarging it stays at 3.
    const double support = 3 * std::max(1.0, scale);
    const auto sinc = [](double x) {
        return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    };
    std::vector<double> out(std::size_t(nOutW) * nLines * 3);
    for (int o = 0; o < nOutW; ++o) {
        // Positions refer to pixel centres, hence the halves. At scale 20, output 0 is centred on
        // 10, midway between the centres of input pixels 9 and 10; without the halves the picture
        // would shift.
        const double centre = (o + 0.5) * scale;
        // The range is cut at the picture's borders. Rounding outwards may take in a pixel beyond
        // the kernel, which the test on d below gives a weight of 0.
        const int first = std::max(0, int(std::floor(centre - support)));
        const int last = std::min(nInLen - 1, int(std::ceil(centre + support)));
        std::vector<double> weights;
        double sum = 0;
        for (int i = first; i <= last; ++i) {
            const double d = (i + 0.5 - centre) / std::max(1.0, scale);
            const double w = std::abs(d) < 3 ? sinc(d) * sinc(d / 3) : 0;
            weights.push_back(w);
            sum += w;
        }
        // The weights depend only on the output position, so they are computed once and serve
        // every line and all three channels.
        for (int line = 0; line < nLines; ++line)
            for (int c = 0; c < 3; ++c) {
                double acc = 0;
                for (int i = first; i <= last; ++i) {
                    // The horizontal pass changes the row length from nInW to nOutW, while the
                    // vertical pass reads and writes rows of nInW. The two index formulas
                    // therefore differ in their stride.
                    const std::size_t at = bHorizontal ? (std::size_t(line) * nInW + i) * 3 + c
                                                       : (std::size_t(i) * nInW + line) * 3 + c;
                    acc += in[at] * weights[std::size_t(i - first)];
                }
                const std::size_t to = bHorizontal ? (std::size_t(line) * nOutW + o) * 3 + c
                                                   : (std::size_t(o) * nInW + line) * 3 + c;
                // Dividing by the sum keeps a flat area at its value, also at the borders where
                // part of the kernel is cut off. Nothing is rounded or clipped here, so overshoot
                // from the first pass reaches the second intact.
                out[to] = acc / sum;
            }
    }
    return out;
}

// Top row first, 3 bytes a pixel.
using Rgb8 = std::vector<std::uint8_t>;

// Resamples across and then down, and rounds to bytes only once, after both passes. The result is
// packed like the output of PictureToRgb and FitWithVips, so Psnr can compare them byte by byte.
Rgb8 LanczosReference(const QImage& full, int nWidth, int nHeight)
{
    const QImage rgb = full.convertToFormat(QImage::Format_RGB888);
    std::vector<double> pixels(std::size_t(rgb.width()) * rgb.height() * 3);
    // Rows are copied one at a time because QImage pads each to a multiple of 4 bytes: 4001 pixels
    // take 12003 bytes but occupy 12004.
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rgb.width() * 3,
                    pixels.begin() + std::ptrdiff_t(y) * rgb.width() * 3);
    const std::vector<double> across = Lanczos1D(pixels, rgb.width(), rgb.height(), nWidth, true);
    const std::vector<double> both = Lanczos1D(across, nWidth, rgb.height(), nHeight, false);
    Rgb8 out(both.size());
    std::transform(both.begin(), both.end(), out.begin(),
                   [](double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); });
    return out;
}

// Both pictures must have the same length and must not be empty; the callers compare the sizes
// first.
double Psnr(const Rgb8& a, const Rgb8& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    const double mse = sum / double(a.size());
    // Equal pictures would give infinity, so 99 stands for them. A mean squared error of 6.5 gives
    // about 40 dB.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Brings the picture into the packed RGB layout of the reference, whatever its own row order or
// pixel layout, as the visitor hands over coordinates counted from the top.
Rgb8 PictureToRgb(const PPL_Picture& picture)
{
    Rgb8 out(std::size_t(picture.width) * picture.height * 3);
    VisitPixelsTopDown(picture, [&](int x, int y, int r, int g, int b) {
        std::uint8_t* p = &out[(std::size_t(y) * picture.width + x) * 3];
        p[0] = std::uint8_t(r), p[1] = std::uint8_t(g), p[2] = std::uint8_t(b);
    });
    return out;
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Works on a copy, so the caller's values keep their order. The list must not be empty. An even
// count gives the upper of the two middle values: 0.8 for 0.6 and 0.8.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the two contenders in turn, so that a busy machine slows both alike,
// and gives the median time of each in milliseconds.
template <typename Ours, typename Theirs>
std::pair<double, double> MedianMilliseconds(Ours&& ours, Theirs&& theirs, int nRuns = kRuns)
{
    ours(); // warm the page cache and the libraries
    theirs();
    std::vector<double> oursMs, theirsMs;
    // The callers' lambdas keep the result of their last run, so the PSNR is taken from a timed
    // run without another decode.
    for (int i = 0; i < nRuns; ++i) {
        for (const bool bOurs : {true, false}) {
            const auto start = std::chrono::steady_clock::now();
            bOurs ? ours() : theirs();
            (bOurs ? oursMs : theirsMs)
                .push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        }
    }
    return {Median(oursMs), Median(theirsMs)};
}

// A new CPhotoItem for every call makes each run load the file again. Without a picture the result
// is empty, which the callers notice as a wrong size. The conversion to RGB counts in the measured
// time, as it does in FitWithVips.
Rgb8 FitWithKalidor(const std::string& strPath)
{
    CPhotoItem photo;
    photo.Load(strPath);
    return photo.GetPicture() != nullptr ? PictureToRgb(*photo.GetPicture()) : Rgb8();
}

// Grey comes back as grey, alpha as alpha: both become RGB composited onto
// black, as Kalidor gives them.
Rgb8 FitWithVips(const std::string& strPath, int nWidth, int nHeight)
{
    VipsImage* pImage = nullptr;
    // VIPS_SIZE_FORCE gives exactly the width and height asked for, ignoring the proportions; a
    // result one pixel off couldn't be compared with the reference.
    if (vips_thumbnail(strPath.c_str(), &pImage, nWidth, "height", nHeight, "size", VIPS_SIZE_FORCE,
                       nullptr) != 0)
        return {};
    std::size_t nSize = 0;
    // libvips computes pixels only on demand, so most of the work happens in this call. It has to
    // stay inside the timed function.
    void* pData = vips_image_write_to_memory(pImage, &nSize);
    const int nBands = vips_image_get_bands(pImage);
    const std::size_t nPixels = std::size_t(nWidth) * std::size_t(nHeight);
    Rgb8 out;
    // Anything but 8-bit pixels with 1 to 4 bands and the exact size leaves the result empty, and
    // the callers then stop with a message.
    if (pData != nullptr && vips_image_get_format(pImage) == VIPS_FORMAT_UCHAR &&
        nBands >= 1 && nBands <= 4 && nSize == nPixels * std::size_t(nBands)) {
        const auto* pIn = static_cast<const std::uint8_t*>(pData);
        const bool bAlpha = nBands == 2 || nBands == 4;
        out.resize(nPixels * 3);
        for (std::size_t i = 0; i < nPixels; ++i, pIn += nBands) {
            // With 2 or 4 bands the last one is alpha. Grey pictures repeat band 0 for all three
            // channels. Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255
            // = 100, and at alpha 255 a value stays as it is.
            const int alpha = bAlpha ? pIn[nBands - 1] : 255;
            for (int c = 0; c < 3; ++c)
                out[i * 3 + std::size_t(c)] =
                    std::uint8_t((pIn[nBands < 3 ? 0 : c] * alpha + 127) / 255);
        }
    }
    // The caller owns the buffer from vips_image_write_to_memory. g_free accepts null, so a failed
    // write takes the same way out.
    g_free(pData);
    g_object_unref(pImage);
    return out;
}

// VmHWM is the highest resident size in the life of the process and doesn't fall when memory is
// freed, which is why the list is measured in a process of its own. Without such a line the text
// is empty.
std::string PeakResident()
{
    std::ifstream status("/proc/self/status");
    std::string line, peak;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            peak = line.substr(6);
    peak.erase(0, peak.find_first_not_of(" \t"));
    return peak;
}

// The child process: a list of 100 photos, then its peak resident memory.
int RunList(const std::string& strFolder)
{
    // The parent must have written the pictures before it starts this process. The three JPEGs
    // take turns, so the first is added 34 times and the others 33 times each.
    std::vector<std::string> paths;
    for (const TestPicture& picture : kPictures)
        if (picture.bJpeg)
            paths.push_back(strFolder + "/" + picture.szFile);
    std::printf("before the list: peak resident %s\n", PeakResident().c_str());
    CPhotoList list;
    int nLoaded = 0;
    for (int i = 0; i < kListPhotos; ++i)
        nLoaded += list.Add(paths[std::size_t(i) % paths.size()])->GetPicture() != nullptr;
    std::printf("after adding %d photos (%d with pictures): peak resident %s (goal: under 60 MB)\n",
                kListPhotos, nLoaded, PeakResident().c_str());
    return 0;
}

// The seeds are fixed, so every run of the bench measures the same pictures. PNG is lossless, so
// the quality setting doesn't alter its pixels.
void WritePictures(const QString& folder)
{
    const auto write = [&](const QImage& image, const char* szFile, const char* szFormat) {
        QImageWriter writer(QDir(folder).filePath(szFile), szFormat);
        writer.setQuality(90);
        if (!writer.write(image))
            std::fprintf(stderr, "cannot write %s\n", szFile);
    };
    write(PhotoLike(4000, 3000, 1), "photo12.jpg", "jpeg");
    write(PhotoLike(6000, 4000, 2), "photo24.jpg", "jpeg");
    write(PhotoLike(4000, 3000, 3), "photo12.png", "png");
    write(Sharpness(4032, 3024), "sharp.jpg", "jpeg");
}

// The full decode, upright, and composited onto black as Kalidor and the
// comparison above take it.
QImage FullDecode(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.hasAlphaChannel()) {
        // Multiplying the colours by alpha is the same as laying them over black: white at alpha
        // 128 becomes grey 128. The reinterpretation then only relabels the 32-bit pixels as
        // opaque, without converting them.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    return image;
}

bool IsWebp(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).suffix().compare("webp", Qt::CaseInsensitive) ==
           0;
}

// The real photographs, one path a line from bench/fetch-photos.sh, and a WebP
// copy of each one not already a WebP written into webpFolder at quality 90,
// after the nFetched photos fetched.
std::vector<std::string> RealPhotos(const QString& webpFolder, std::size_t& nFetched)
{
    std::vector<std::string> photos = FetchRealPhotos();
    nFetched = photos.size();
    QDir().mkpath(webpFolder);
    std::vector<std::string> copies;
    for (const std::string& photo : photos) {
        if (IsWebp(photo))
            continue;
        const QString name = QFileInfo(QString::fromStdString(photo)).completeBaseName();
        const QString copy = QDir(webpFolder).filePath(name + ".webp");
        if (!QFileInfo::exists(copy)) {
            const QImage rgb = FullDecode(QString::fromStdString(photo))
                                   .convertToFormat(QImage::Format_RGB888);
            std::uint8_t* pWebp = nullptr;
            const std::size_t nWebp =
                WebPEncodeRGB(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()),
                              90, &pWebp);
            QFile file(copy);
            if (nWebp == 0 || !file.open(QIODevice::WriteOnly) ||
                file.write(reinterpret_cast<const char*>(pWebp), qint64(nWebp)) != qint64(nWebp))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(copy));
            WebPFree(pWebp);
        }
        copies.push_back(QFile::encodeName(copy).toStdString());
    }
    photos.insert(photos.end(), copies.begin(), copies.end());
    return photos;
}

// The table of real photographs and the goals: on every photo at most 1.0 x
// libvips' time and at least its PSNR, and at most 0.75 x its time over all;
// the WebPs of the set (not the copies written here) told apart. Each time is
// the median of runs that take turns, ours then libvips'.
bool MeasureRealPhotos(const QString& webpFolder)
{
    std::size_t nFetched = 0;
    const std::vector<std::string> photos = RealPhotos(webpFolder, nFetched);
    if (photos.empty()) {
        std::printf("no real photographs: see bench/fetch-photos.sh\n");
        return false;
    }
    std::printf("real photographs, median of %d interleaved runs\n", kPhotoRuns);
    std::printf("%-28s %-10s %-8s %9s %9s %6s %8s %8s\n", "photo", "size", "fitted", "ours ms",
                "vips ms", "ratio", "ours dB", "vips dB");
    std::vector<double> ratios;
    int nSlower = 0, nLessSharp = 0, nWebp = 0, nWebpSlower = 0;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const std::string& path = photos[i];
        const QImage full = FullDecode(QString::fromStdString(path));
        if (full.isNull()) {
            std::printf("%s: cannot be read\n", path.c_str());
            return false;
        }
        const FittedSize fitted = FitToScreen(full.width(), full.height());
        const Rgb8 reference = LanczosReference(full, fitted.nWidth, fitted.nHeight);
        Rgb8 ours, theirs;
        const auto [oursMs, vipsMs] = MedianMilliseconds(
            [&] { ours = FitWithKalidor(path); },
            [&] { theirs = FitWithVips(path, fitted.nWidth, fitted.nHeight); }, kPhotoRuns);
        if (ours.size() != reference.size() || theirs.size() != reference.size()) {
            std::printf("%s: a result has the wrong size\n", path.c_str());
            return false;
        }
        const double oursDb = Psnr(ours, reference), vipsDb = Psnr(theirs, reference);
        const double ratio = oursMs / vipsMs;
        ratios.push_back(ratio);
        nSlower += ratio > 1.0;
        nLessSharp += oursDb < vipsDb;
        if (IsWebp(path) && i < nFetched) {
            ++nWebp;
            nWebpSlower += ratio > 1.0;
        }
        const QFileInfo info(QString::fromStdString(path));
        const std::string name = (info.completeBaseName() + "." + info.suffix()).toStdString();
        const std::string size = std::to_string(full.width()) + "x" + std::to_string(full.height());
        const std::string fit =
            std::to_string(fitted.nWidth) + "x" + std::to_string(fitted.nHeight);
        std::printf("%-28s %-10s %-8s %9.2f %9.2f %6.2f %8.2f %8.2f%s\n", name.c_str(),
                    size.c_str(), fit.c_str(), oursMs, vipsMs, ratio, oursDb, vipsDb,
                    ratio > 1.0 || oursDb < vipsDb ? "  <" : "");
    }
    const double median = Median(ratios);
    std::printf("\n%zu photographs; median ratio %.2f, worst %.2f\n", ratios.size(), median,
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("goal, every photo at most 1.0 x libvips' time: %s (%d slower)\n",
                nSlower == 0 ? "met" : "missed", nSlower);
    std::printf("goal, each of the set's %d WebPs at most 1.0 x libvips' time: %s (%d slower)\n",
                nWebp, nWebp != 0 && nWebpSlower == 0 ? "met" : "missed", nWebpSlower);
    std::printf("goal, median at most 0.75 x libvips' time: %s\n",
                median <= 0.75 ? "met" : "missed");
    std::printf("goal, PSNR at least libvips' on every photo: %s (%d below)\n\n",
                nLessSharp == 0 ? "met" : "missed", nLessSharp);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The child branches off before QCoreApplication and VIPS_INIT, so their setup here doesn't
    // add to the memory it reports.
    if (argc == 3 && std::string(argv[1]) == "--list")
        return RunList(argv[2]);

    QCoreApplication app(argc, argv);
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
    // One thread like Kalidor, and no operation cache: every run decodes anew.
    vips_concurrency_set(1);
    vips_cache_set_max(0);

    // The folder is deleted when this object goes at the end of main, so it outlives the child
    // process that reads the pictures from it.
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    std::printf("writing the test pictures to %s\n", qPrintable(folder));
    WritePictures(folder);

    std::printf("\n%-12s %-11s %-8s %9s %9s %6s %10s %10s\n", "picture", "size", "fitted",
                "ours ms", "vips ms", "ratio", "ours dB", "vips dB");
    bool bTimeGoal = true, bSharpGoal = true;
    for (const TestPicture& picture : kPictures) {
        const std::string path =
            QFile::encodeName(QDir(folder).filePath(picture.szFile)).toStdString();
        // A plain read is enough here, because the pictures written above have neither
        // transparency nor an orientation tag.
        const QImage full = QImageReader(QString::fromStdString(path)).read();
        const FittedSize fitted = FitToScreen(full.width(), full.height());
        const Rgb8 reference = LanczosReference(full, fitted.nWidth, fitted.nHeight);

        Rgb8 ours, theirs;
        const auto [oursMs, vipsMs] =
            MedianMilliseconds([&] { ours = FitWithKalidor(path); },
                               [&] { theirs = FitWithVips(path, fitted.nWidth, fitted.nHeight); });
        if (ours.size() != reference.size() || theirs.size() != reference.size()) {
            std::printf("%-12s: a result has the wrong size\n", picture.szName);
            return 1;
        }
        const double oursDb = Psnr(ours, reference), vipsDb = Psnr(theirs, reference);
        const std::string size = std::to_string(full.width()) + "x" + std::to_string(full.height());
        const std::string fit =
            std::to_string(fitted.nWidth) + "x" + std::to_string(fitted.nHeight);
        std::printf("%-12s %-11s %-8s %9.1f %9.1f %6.2f %10.2f %10.2f\n", picture.szName,
                    size.c_str(), fit.c_str(), oursMs, vipsMs, oursMs / vipsMs, oursDb, vipsDb);
        // The PNG is measured and printed but doesn't count for this goal. 9.5 ms against 10 ms
        // already misses it.
        if (picture.bJpeg && oursMs > 0.9 * vipsMs)
            bTimeGoal = false;
        if (picture.bSharpness && oursDb < vipsDb)
            bSharpGoal = false;
    }
    std::printf("\ngoal, JPEGs at most 0.9 x libvips' time: %s\n", bTimeGoal ? "met" : "missed");
    std::printf("goal, sharpness PSNR at least libvips': %s\n\n", bSharpGoal ? "met" : "missed");

    if (!MeasureRealPhotos(QDir(folder).filePath("webp")))
        return 1;

    // The child writes to the same output. Text still buffered here would otherwise appear after
    // the child's lines when the output goes to a file.
    std::fflush(stdout);
    QProcess list;
    list.setProcessChannelMode(QProcess::ForwardedChannels);
    list.start(QCoreApplication::applicationFilePath(), {"--list", folder});
    // -1 waits without a limit; the default would give up after 30 seconds.
    list.waitForFinished(-1);
    vips_shutdown();
    // The exit code tells whether the bench ran through, not whether the goals were met.
    return list.exitCode();
}
