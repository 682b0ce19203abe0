// SPDX-License-Identifier: MIT
// Two measurements on real photos:
// 1. the row resampler against the floating-point resampler it replaced, on
//    each photo's full decode and on the size a JPEG decoder's DCT scaling
//    would give (the smallest M/8 scale at least twice the fitted size): time
//    of each, the speed-up and the PSNR of the new result against the old;
// 2. 100 photos (the set repeated) loaded into the screen through
//    PPL_LoadFittedPicture on one thread and on all cores, each run in a fresh
//    process: wall time, speed-up, peak resident memory, and whether both
//    gave the same bytes.
//
// bench_load [photo...]: without photos, the real-photo set is fetched into the
// build folder. Times mean something only in an optimised build.

#include "FloatResampler.h"
#include "RealPhotos.h"
#include "ResidentMemory.h"

#include "model/PhotoItem.h"
#include "picture/PictureBatch.h"
#include "picture/PictureFit.h"
#include "picture/PictureLibrary.h"
#include "picture/PictureStreams.h"
#include "picture/RowResampler.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// The program plays two roles, chosen by its first argument. Started normally, it compares the
// resamplers in its own process, then starts itself twice with --list, on one thread and on all
// cores. Each child loads the list, prints one line of figures and exits; the parent reads that
// line through a pipe. The line's format is therefore a contract between LoadList and RunList, and
// nothing else may reach the child's standard output before it.
constexpr int kRuns = 7;
constexpr int kListPhotos = 100;
constexpr int kScreenWidth = CPhotoItem::kScreenWidth;
constexpr int kScreenHeight = CPhotoItem::kScreenHeight;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sorts the kRuns times and takes the middle one: with 7 runs that is index 3, so up to three
// disturbed runs cannot set the result.
template <typename Run>
double MedianMilliseconds(Run&& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const Clock::time_point start = Clock::now();
        run();
        times.push_back(MillisecondsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Takes a copy, so the caller's order survives the sort. An even count gives the upper middle
// value: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct ResampleFigures {
    double oldMs, newMs, psnr;
};

// Both resamplers on one RGBX picture, top row first.
ResampleFigures CompareResamplers(const QImage& rgbx, int nWidth, int nHeight)
{
    const int nInWidth = rgbx.width();
    const int nInHeight = rgbx.height();
    std::vector<std::uint8_t> old(std::size_t(nWidth) * nHeight * 3);
    ResampleFigures figures{};
    figures.oldMs = MedianMilliseconds([&] {
        ResamplePixels(rgbx.constBits(), nInWidth, nInHeight, 4, old.data(), nWidth, nHeight, 3);
    });
    // Holds the latest run's picture. Each run frees the one before it, and the last stays alive
    // for the comparison below.
    PPL_Picture* pNew = nullptr;
    figures.newMs = MedianMilliseconds([&] {
        if (pNew != nullptr)
            PPL_FreePicture(pNew);
        CRowResampler resampler(nInWidth, nInHeight, RowFormat::Rgbx8, nWidth, nHeight);
        resampler.PushRows(rgbx.constBits(), nInHeight, rgbx.bytesPerLine());
        pNew = resampler.Finish();
    });
    double squares = 0;
    for (int y = 0; y < nHeight; ++y) {
        // The new picture stores its bottom row first and the old buffer its top row first, so the
        // row is flipped: at height 160, y = 0 reads row 159. Without this the PSNR would compare
        // different rows.
        const std::uint8_t* pRow = pNew->pixels + std::size_t(nHeight - 1 - y) * nWidth * 3;
        const std::uint8_t* pOld = old.data() + std::size_t(y) * nWidth * 3;
        for (int i = 0; i < nWidth * 3; ++i)
            squares += double(pRow[i] - pOld[i]) * (pRow[i] - pOld[i]);
    }
    PPL_FreePicture(pNew);
    const double mse = squares / (double(nWidth) * nHeight * 3);
    // Equal pictures have no error to divide by and get 99 dB. A mean squared error of 1 gives
    // about 48.1 dB.
    figures.psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
    return figures;
}

void MeasureResampler(const std::vector<std::string>& paths)
{
    std::printf("%-28s %-11s %-9s %8s %8s %7s %7s\n", "photo", "from", "to", "old ms", "new ms",
                "speed", "PSNR");
    std::vector<double> speedUps;
    double lowestPsnr = 99;
    for (const std::string& path : paths) {
        QImageReader reader(QString::fromStdString(path));
        // Keeps the pixels as stored, ignoring any orientation tag, so the sizes below are those
        // of the stored picture.
        reader.setAutoTransform(false);
        QImage full = reader.read();
        if (full.isNull())
            continue;
        // Four bytes a pixel is the layout both resamplers are told to expect in
        // CompareResamplers.
        full = std::move(full).convertToFormat(QImage::Format_RGBX8888);
        const FittedSize fitted = FitIntoBox(full.width(), full.height(), kScreenWidth, kScreenHeight);
        const JpegDecodeSize decode =
            ChooseJpegDecodeSize(full.width(), full.height(), fitted.nWidth, fitted.nHeight);
        // Qt's smooth scaling stands in for the decoder's reduced output. It happens outside the
        // timed runs, so only the resampling from that size is measured.
        QImage scaled = full.scaled(decode.nWidth, decode.nHeight, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
        const std::string name = path.substr(path.find_last_of('/') + 1);
        for (const QImage* pSource : {&full, &scaled}) {
            // When the chosen decode size is the full size, the second source would repeat the
            // first and count the photo twice in the median.
            if (pSource != &full && pSource->size() == full.size())
                continue;
            const ResampleFigures f = CompareResamplers(*pSource, fitted.nWidth, fitted.nHeight);
            const std::string from =
                std::to_string(pSource->width()) + "x" + std::to_string(pSource->height());
            const std::string to = std::to_string(fitted.nWidth) + "x" + std::to_string(fitted.nHeight);
            std::printf("%-28.28s %-11s %-9s %8.2f %8.2f %6.2fx %6.1f\n", name.c_str(), from.c_str(),
                        to.c_str(), f.oldMs, f.newMs, f.oldMs / f.newMs, f.psnr);
            speedUps.push_back(f.oldMs / f.newMs);
            lowestPsnr = std::min(lowestPsnr, f.psnr);
        }
    }
    const double lowest = speedUps.empty() ? 0 : *std::min_element(speedUps.begin(), speedUps.end());
    std::printf("\nresampler: median %.2fx, lowest %.2fx the old one's speed; lowest PSNR against "
                "it %.1f dB (goal: at least 2x at equal PSNR)\n\n",
                Median(speedUps), lowest, lowestPsnr);
}

// One run of the list in this process: "milliseconds peak-bytes checksum".
int LoadList(unsigned nThreads, const std::vector<std::string>& paths)
{
    // One slot per list position, sized before loading starts. Each callback fills its own slot,
    // so the checksum follows list order whatever order the loads finish in.
    std::vector<PPL_Picture*> pictures(paths.size(), nullptr);
    const Clock::time_point start = Clock::now();
    {
        CPictureBatch batch(nThreads);
        for (std::size_t i = 0; i < paths.size(); ++i)
            batch.Load(paths[i], kScreenWidth, kScreenHeight,
                       [&pictures, i](PictureBatchResult result) { pictures[i] = result.pPicture; });
        batch.Wait();
    }
    // Read after the block closes, so the time includes destroying the batch as well as waiting
    // for it.
    const double ms = MillisecondsSince(start);
    std::uint64_t hash = 1469598103934665603ull;
    // Multiplying after each xor makes the result depend on order as well as values. The unsigned
    // product wraps around by design.
    const auto Mix = [&](std::uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    for (PPL_Picture* pPicture : pictures) {
        if (pPicture == nullptr) {
            // A failed load still changes the checksum, so a photo missing from just one of the
            // two runs shows up as a difference.
            Mix(0);
            continue;
        }
        // Width goes in the upper 32 bits and height in the lower, so equal bytes in another
        // shape, such as 160 x 240 for 240 x 160, mix differently.
        Mix(std::uint64_t(pPicture->width) << 32 | std::uint32_t(pPicture->height));
        Mix(pPicture->layout);
        const std::size_t nBytes =
            std::size_t(pPicture->width) * pPicture->height * PPL_BytesPerPixel(pPicture->layout);
        for (std::size_t b = 0; b < nBytes; ++b)
            Mix(pPicture->pixels[b]);
        PPL_FreePicture(pPicture);
    }
    std::printf("%.1f %lld %llu\n", ms, static_cast<long long>(PeakResidentBytes()),
                static_cast<unsigned long long>(hash));
    return 0;
}

struct ListFigures {
    double ms = 0;
    long long nPeak = 0;
    unsigned long long hash = 0;
};

// Runs one load in a child process, because a peak never falls again: a second run in the same
// process would inherit the first one's.
bool RunList(const char* szSelf, unsigned nThreads, const std::vector<std::string>& paths,
             ListFigures& figures)
{
    std::string command = std::string("\"") + szSelf + "\" --list " + std::to_string(nThreads);
    // The quotes keep a path with spaces together as one argument.
    for (const std::string& path : paths)
        command += " \"" + path + "\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    const bool bRead = std::fscanf(pipe, "%lf %lld %llu", &figures.ms, &figures.nPeak, &figures.hash) == 3;
    // pclose comes first in the condition, so the child is waited for even when its line could not
    // be read.
    return pclose(pipe) == 0 && bRead;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before PhotosFromArguments, which would otherwise receive the child's switch and
    // thread count as its arguments.
    if (argc >= 3 && std::string(argv[1]) == "--list")
        return LoadList(unsigned(std::stoul(argv[2])), std::vector<std::string>(argv + 3, argv + argc));

    const std::vector<std::string> paths = PhotosFromArguments(argc, argv);
    if (paths.empty())
        return 1;
    MeasureResampler(paths);

    std::vector<std::string> list;
    // Cycles through the photos: with 7 of them, entry 7 is photo 0 again, and the first two
    // appear 15 times, the others 14.
    for (int i = 0; i < kListPhotos; ++i)
        list.push_back(paths[std::size_t(i) % paths.size()]);
    ListFigures one, all;
    // The runs follow one another, so they do not compete for cores. A thread count of 0 asks for
    // all cores.
    if (!RunList(argv[0], 1, list, one) || !RunList(argv[0], 0, list, all)) {
        std::fprintf(stderr, "a list run failed\n");
        return 1;
    }
    // hardware_concurrency may return 0 when the count is unknown; that is taken as one core.
    const unsigned nCores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%d photos, %u cores: one thread %.0f ms, peak %.1f MB; all cores %.0f ms, peak "
                "%.1f MB; speed-up %.2fx; same bytes: %s\n",
                kListPhotos, nCores, one.ms, one.nPeak / 1048576.0, all.ms, all.nPeak / 1048576.0,
                one.ms / all.ms, one.hash == all.hash ? "yes" : "NO");
    // The limit is 120 * 1048576 = 125829120 bytes, the same MB as printed above. Below 8 cores
    // the speed-up is not judged, and a missed goal leaves the exit code at 0.
    std::printf("goals (8 cores or more): speed-up at least 5x: %s; peak at most 120 MB: %s\n",
                nCores < 8 ? "not measurable here" : one.ms / all.ms >= 5 ? "met" : "missed",
                all.nPeak <= 120ll << 20 ? "met" : "missed");
    return 0;
}
