// SPDX-License-Identifier: MIT
// Times GenerateRom on 100 fitted photos, on one thread against compress2 at
// level 9 alone on the same pixels (the floor that a one-thread writer of this
// format pays; the goal is at most 1.1 x), and on every core against that one
// thread: the speed-up and the machine's core count.

#include "cartridge/AppDirectory.h"
#include "cartridge/RecordEncoding.h"
#include "cartridge/RomWriter.h"
#include "model/PhotoList.h"
#include "picture/PictureLibrary.h"

#include <QImage>
#include <QTemporaryDir>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace {

// Draws repeatable synthetic photos, saves them in a temporary folder and loads them into one
// list. The pixel bytes are encoded before any clock starts, so the compress2 baseline measures
// compression alone, while the GenerateRom figures cover the whole call. One timer serves all
// three measurements, each run covering all the photos, which makes their ratios comparable.
constexpr int kPhotos = 100;
constexpr int kRuns = 5;

// Smooth gradients, a few hard edges and sensor-like noise, as in a photo.
QImage PhotoLike(int w, int h, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 4.0);
    QImage image(w, h, QImage::Format_RGB32);
    // The seed moves the disc sideways: seed 3 at width 240 puts its centre at 240 * (0.3 + 0.4 *
    // 3 / 7), about x = 113.
    const double cx = w * (0.3 + 0.4 * (seed % 7) / 7.0), cy = h * 0.5, radius = h * 0.3;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double r = 120 + 80 * std::sin(x / 23.0 + seed) + 30 * std::cos(y / 17.0);
            double g = 110 + 70 * std::sin(y / 29.0 + seed * 0.5);
            double b = 140 + 60 * std::cos((x + y) / 41.0);
            if (std::hypot(x - cx, y - cy) < radius) {
                r = 230 - r / 3;
                g = 200 - g / 4;
            }
            // Fresh noise is drawn for each channel. The clamp matters because noise can push a
            // value out of the byte range that qRgb expects.
            const auto clamp = [&](double v) { return std::clamp(int(v + noise(random)), 0, 255); };
            image.setPixel(x, y, qRgb(clamp(r), clamp(g), clamp(b)));
        }
    }
    return image;
}

template <typename F>
double BestMilliseconds(F&& work)
{
    // Starts above any real time, so the first run always replaces it. The minimum drops runs
    // slowed by other work on the machine.
    double best = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main()
{
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString() + "/";
    std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", dir.c_str());
    // The length is passed because the data contains zero bytes, where a C string would end. The
    // temporary stream closes with the statement, so the file is complete before GenerateRom runs.
    std::ofstream(dir + "KD.BIN", std::ios::binary).write("\x2E\x00\x00\xEA", 4);

    CPhotoList list;
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = folder.filePath(QString("photo%1.png").arg(i));
        PhotoLike(i % 2 ? 240 : 213, 160, unsigned(i)).save(path);
        list.Add(path.toStdString());
    }

    std::vector<std::vector<std::uint8_t>> pixels;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext()) {
        std::vector<std::uint8_t> raw(kScreenPixelBytes);
        // Cuts the buffer to the count EncodePixels returned, so compress2 gets no unused tail.
        raw.resize(EncodePixels(*p->GetPicture(), raw.data()));
        pixels.push_back(std::move(raw));
    }

    const std::string target = dir + "bench.gba";
    const auto generate = [&](unsigned nThreads) {
        RomOptions options;
        options.nThreads = nThreads;
        return BestMilliseconds([&] {
            if (list.GenerateRom(target, 0, options) != 1)
                std::fprintf(stderr, "GenerateRom failed\n");
        });
    };
    const double oneThread = generate(1);
    const double allCores = generate(0);
    std::vector<std::uint8_t> stream(compressBound(kScreenPixelBytes));
    const double compressOnly = BestMilliseconds([&] {
        for (const auto& raw : pixels) {
            // compress2 reads n as the buffer's capacity and overwrites it with the compressed
            // size, so it must be reset for each photo.
            uLongf n = uLongf(stream.size());
            compress2(stream.data(), &n, raw.data(), uLong(raw.size()), 9);
        }
    });

    std::printf("GenerateRom, %d photos, 1 thread:  %8.1f ms\n", kPhotos, oneThread);
    std::printf("compress2 level 9 alone:             %8.1f ms\n", compressOnly);
    std::printf("ratio 1 thread / compress2:          %8.3f  (goal <= 1.10)\n", oneThread / compressOnly);
    std::printf("GenerateRom, all %2u cores:           %8.1f ms\n", std::thread::hardware_concurrency(),
                allCores);
    std::printf("speed-up all cores / 1 thread:       %8.2f x\n", oneThread / allCores);
    return 0;
}
