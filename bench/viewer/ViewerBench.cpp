// SPDX-License-Identifier: MIT
// Measures, in libmgba, the cycles KD.BIN spends inflating each photo, those
// of its Adler-32 check (run during the fade-out, which waits for the display
// anyway), and the cycles from a key press to the next photo fully shown, all
// counted inside the viewer by the TM2/TM3 cascade. Printed in frames and in
// cycles per output byte, beside the memory-traffic floor of the same photo: its stream
// read from the cartridge by halfwords and its pixels written to EWRAM by
// words, at rates the viewer measures once at start.
//
// Photos: synthetic fixtures, then real photographs fitted and encoded by the
// core (`sh bench/fetch-photos.sh` fetches them into the build folder, or
// give their paths as arguments).
//
// Goals: every real near-full photo inflated in at most 5 frames (under 18
// cycles per byte); a key press to the photo shown in at most 10 frames with
// the neighbour just asked for, 8 after a pause.

#include "GbaHarness.h"
#include "RealPhotos.h"
#include "cartridge/AppDirectory.h"
#include "cartridge/RomInspector.h"
#include "cartridge/kd_format.h"
#include "model/PhotoList.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Shapes of light at several scales with sensor grain: what a scaled down
// photo looks like to the compressor. Five octaves, the finest near a cycle a
// pixel, with grain of 3 levels in 255 leave the stream nearly incompressible,
// the worst case; two octaves with grain of 0.5 are closer to a smooth photo
// resampled from a camera's, whose grain averages out.
QImage PhotoLike(int w, int h, unsigned seed, double grainSigma = 3.0, int nOctaves = 5)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    struct Wave
    {
        double fx, fy, phase, amp;
        int channel;
    };
    std::vector<Wave> waves;
    for (int octave = 0; octave < nOctaves; ++octave) {
        for (int k = 0; k < 3; ++k) {
            const double f = 0.01 * std::pow(2.0, octave) * (0.5 + u(rng));
            waves.push_back({f * (u(rng) - 0.5), f * (u(rng) - 0.5), u(rng) * 6.3,
                             60.0 / (octave + 1), k});
        }
    }
    std::normal_distribution<double> grain(0.0, grainSigma);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double c[3] = {110, 120, 100};
            for (const Wave& wv : waves)
                c[wv.channel] += wv.amp * std::sin(6.283 * (wv.fx * x * 8 + wv.fy * y * 8) + wv.phase);
            const double g = grain(rng);
            auto clamp = [](double v) { return v < 0 ? 0 : v > 255 ? 255 : int(v); };
            image.setPixel(x, y, qRgb(clamp(c[0] + g), clamp(c[1] + g), clamp(c[2] + g)));
        }
    }
    return image;
}

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Frames(std::uint32_t cycles) { return double(cycles) / CGbaHarness::kCyclesPerFrame; }

struct RecordInfo
{
    std::uint32_t width, height, raw, stream;
};

struct Album
{
    std::vector<std::string> names;
    std::vector<RecordInfo> records;
    Bytes image;
};

bool MakeAlbum(const std::vector<std::string>& paths, const std::string& target, Album& album)
{
    CPhotoList list;
    for (const std::string& path : paths) {
        CPhotoItem* pItem = list.Add(path);
        if (pItem && pItem->GetPicture())
            album.names.push_back(QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString());
        else
            std::fprintf(stderr, "skipped, not loaded: %s\n", path.c_str());
    }
    if (!list.GenerateRom(target, 0)) {
        std::fprintf(stderr, "GenerateRom failed (is KD.BIN in %s?)\n", KALIDOR_VIEWER_DIR);
        return false;
    }
    album.image = ReadAll(target);
    const RomReport report = InspectRom(album.image.data(), album.image.size());
    if (report.photos.size() != album.names.size()) {
        std::fprintf(stderr, "%s: %zu records for %zu photos\n", target.c_str(), report.photos.size(),
                     album.names.size());
        return false;
    }
    for (const RomPhotoInfo& photo : report.photos)
        album.records.push_back({photo.nWidth, photo.nHeight, photo.nWidth * photo.nHeight * KD_PIXEL_BYTES,
                                 photo.nStreamBytes});
    return true;
}

struct Figures
{
    double maxFullFrames = 0, maxFullCyclesPerByte = 0;
    int nFull = 0;
    int maxAtOnce = 0, maxAfterPause = 0, maxBackAtOnce = 0;
    double heldPerSecond = 0;
};

// Pages right through the album with a pause on each photo, which leaves the
// viewer the time to have both neighbours ready, and prints each photo's
// inflate and key to shown; then measures key to shown with right pressed as
// soon as a photo is shown, and left pressed as soon as right's photo is.
bool Measure(const char* szTitle, const Album& album, Figures& figures)
{
    CGbaHarness gba;
    if (!gba.Boot(album.image) || !gba.WaitForScreen(0, 120)) {
        std::fprintf(stderr, "the viewer did not start\n");
        return false;
    }
    const kd_status start = gba.Status();
    const double romPerByte = start.rom_floor_cycles / double(KD_FLOOR_BYTES);
    const double ewramPerByte = start.ewram_floor_cycles / double(KD_FLOOR_BYTES);
    std::printf("\n%s\n", szTitle);
    std::printf("%-26s %9s %7s %9s %6s %8s %8s %8s %7s %6s\n", "photo", "size", "stream", "inflate",
                "frames", "cyc/byte", "check/b", "floor/b", "xfloor", "shown");
    const std::size_t n = album.records.size();
    std::vector<std::uint32_t> inflate(n, 0);
    for (std::size_t step = 0; step < n; ++step) {
        int nShownFrames = 0;
        if (step > 0) {
            gba.RunFrames(60);
            if (!gba.PressAndWait(CGbaHarness::kKeyRight, 60, &nShownFrames)) {
                std::fprintf(stderr, "no photo after the key press\n");
                return false;
            }
        }
        const kd_status s = gba.Status();
        if (s.entry != step || s.screen != KD_SCREEN_PHOTO) {
            std::fprintf(stderr, "photo %zu: screen %u, entry %u\n", step, s.screen, s.entry);
            return false;
        }
        const RecordInfo& r = album.records[step];
        const double floor = r.stream * romPerByte + r.raw * ewramPerByte;
        inflate[step] = s.inflate_cycles;
        char size[16];
        std::snprintf(size, sizeof size, "%ux%u", r.width, r.height);
        const std::string shown = step > 0 ? std::to_string(nShownFrames) : "-"; // the first at start
        std::printf("%-26.26s %9s %7u %9u %6.2f %8.2f %8.2f %8.2f %7.2f %6s\n",
                    album.names[step].c_str(), size, r.stream, s.inflate_cycles,
                    Frames(s.inflate_cycles), s.inflate_cycles / double(r.raw),
                    s.check_cycles / double(r.raw), floor / r.raw, s.inflate_cycles / floor,
                    shown.c_str());
        figures.maxAfterPause = std::max(figures.maxAfterPause, nShownFrames);
        if (r.raw >= KD_SCREEN_BYTES * 8 / 10) {
            ++figures.nFull;
            figures.maxFullFrames = std::max(figures.maxFullFrames, Frames(s.inflate_cycles));
            figures.maxFullCyclesPerByte =
                std::max(figures.maxFullCyclesPerByte, s.inflate_cycles / double(r.raw));
        }
    }

    // Key to shown, in the emulator's frames from the press to the screen published;
    // the pauses above measured it after a pause.
    auto press = [&](std::uint32_t key, int& nMax) {
        int nFrames = 0;
        if (!gba.PressAndWait(key, 60, &nFrames))
            return false;
        nMax = std::max(nMax, nFrames);
        return true;
    };
    for (std::size_t step = 0; step < n; ++step) {
        if (!press(CGbaHarness::kKeyRight, figures.maxAtOnce) ||
            !press(CGbaHarness::kKeyLeft, figures.maxBackAtOnce) ||
            !press(CGbaHarness::kKeyRight, figures.maxAtOnce))
            return false;
    }
    std::printf("key to shown, frames at most: right at once %d, left right after right %d, "
                "right after a pause %d\n",
                figures.maxAtOnce, figures.maxBackAtOnce, figures.maxAfterPause);

    // Right held for ten seconds after the half second before it repeats: the
    // photos shown a second.
    gba.RunFrames(60);
    gba.Hold(CGbaHarness::kKeyRight, 30);
    const int nHoldFrames = 600;
    int nShown = 0;
    for (int i = 0; i < nHoldFrames; ++i) {
        const std::uint32_t serial = gba.Status().serial;
        gba.Hold(CGbaHarness::kKeyRight, 1);
        nShown += gba.Status().serial != serial;
    }
    gba.RunFrames(60);
    figures.heldPerSecond = nShown * 59.73 / nHoldFrames;
    std::printf("Right held: %.1f photos a second\n", figures.heldPerSecond);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", KALIDOR_VIEWER_DIR);

    QImage flat(240, 160, QImage::Format_RGB32);
    flat.fill(qRgb(90, 140, 200));
    const std::vector<std::pair<const char*, QImage>> fixtures = {
        {"photo-like 240 x 160", PhotoLike(240, 160, 1)},
        {"photo-like 213 x 160", PhotoLike(213, 160, 2)},
        {"flat 240 x 160", flat},
        {"smooth photo 240 x 160", PhotoLike(240, 160, 3, 0.5, 2)},
    };
    std::vector<std::string> fixturePaths;
    for (const auto& [szName, image] : fixtures) {
        fixturePaths.push_back(dir.filePath(QString(szName) + ".png").toStdString());
        image.save(QString::fromStdString(fixturePaths.back()));
    }
    Album synthetic;
    Figures syntheticFigures;
    if (!MakeAlbum(fixturePaths, dir.filePath("synthetic.gba").toStdString(), synthetic) ||
        !Measure("synthetic photos", synthetic, syntheticFigures))
        return 1;

    const std::vector<std::string> realPaths = PhotosFromArguments(argc, argv);
    if (realPaths.empty())
        return 1;
    Album real;
    Figures realFigures;
    if (!MakeAlbum(realPaths, dir.filePath("real.gba").toStdString(), real) ||
        !Measure("real photos, fitted and encoded by the core", real, realFigures))
        return 1;

    std::printf("\nreal near-full photos (%d, at least 80%% of the screen): inflate at most %.2f frames, "
                "%.2f cycles/byte (goals: 5 frames, 18 cycles/byte)\n",
                realFigures.nFull, realFigures.maxFullFrames, realFigures.maxFullCyclesPerByte);
    std::printf("key to shown at most: %d frames at once, %d for left right after right, "
                "%d after a pause (goals: 10, 10, 8); Right held pages %.1f real photos a second\n",
                std::max(realFigures.maxAtOnce, syntheticFigures.maxAtOnce),
                std::max(realFigures.maxBackAtOnce, syntheticFigures.maxBackAtOnce),
                std::max(realFigures.maxAfterPause, syntheticFigures.maxAfterPause),
                realFigures.heldPerSecond);
    return 0;
}
