// Measures, in libmgba, the cycles KD.BIN spends inflating one photo and the
// cycles from a key press to the next photo fully shown, both counted inside
// the viewer by the TM2/TM3 cascade. Printed in frames, in cycles per output
// byte and against the floor of copying a screen (76800 bytes, EWRAM to VRAM,
// ARM ldm/stm from IWRAM), which the viewer measures once at start.
//
// Goals: a full photo-like photo inflated in at most 5 frames (under 18
// cycles per byte), key press to photo shown in at most 10 frames.

#include "GbaHarness.h"
#include "cartridge/AppDirectory.h"
#include "model/PhotoList.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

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

struct Photo
{
    const char* name;
    QImage image;
};

std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Frames(std::uint32_t cycles) { return double(cycles) / CGbaHarness::kCyclesPerFrame; }

} // namespace

int main()
{
    QTemporaryDir dir;
    QImage flat(240, 160, QImage::Format_RGB32);
    flat.fill(qRgb(90, 140, 200));
    const std::vector<Photo> photos = {
        {"photo-like 240 x 160", PhotoLike(240, 160, 1)},
        {"photo-like 213 x 160", PhotoLike(213, 160, 2)},
        {"flat 240 x 160", flat},
        {"smooth photo 240 x 160", PhotoLike(240, 160, 3, 0.5, 2)},
    };
    CPhotoList list;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const QString path = dir.filePath(QString("photo%1.png").arg(i));
        photos[i].image.save(path);
        list.Add(path.toStdString());
    }
    std::snprintf(g_szAppDir, sizeof g_szAppDir, "%s", KALIDOR_VIEWER_DIR);
    const std::string target = dir.filePath("bench.gba").toStdString();
    if (!list.GenerateRom(target, 0)) {
        std::fprintf(stderr, "GenerateRom failed (is KD.BIN in %s?)\n", KALIDOR_VIEWER_DIR);
        return 1;
    }
    const auto image = ReadAll(target);
    const std::size_t nStub = ReadAll(std::string(KALIDOR_VIEWER_DIR) + "KD.BIN").size();

    CGbaHarness gba;
    if (!gba.Boot(image) || !gba.WaitForScreen(0, 120)) {
        std::fprintf(stderr, "the viewer did not start\n");
        return 1;
    }
    const std::uint32_t floor = gba.Status().copy_floor_cycles;
    std::printf("floor: copying 76800 bytes EWRAM -> VRAM, ARM ldm/stm: %u cycles, %.2f frames, "
                "%.2f cycles/byte\n\n",
                floor, Frames(floor), floor / 76800.0);
    std::printf("%-22s %8s %10s %7s %9s %7s %12s %7s %6s\n", "photo", "stream", "inflate", "frames",
                "cyc/byte", "xfloor", "key->shown", "frames", "host");

    std::size_t at = nStub + 16;
    std::vector<std::uint32_t> streams;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        streams.push_back(std::uint32_t(image[at + 4] | image[at + 5] << 8 | image[at + 6] << 16 |
                                        image[at + 7] << 24));
        at += 56 + (image[at + 8] | image[at + 9] << 8 | image[at + 10] << 16 | image[at + 11] << 24);
    }
    // Right through every photo and around once more, each measured on arrival:
    // pressed as soon as the photo before is shown, and pressed after looking
    // at it for a second, which leaves the viewer time to prefetch.
    for (const int nLookFrames : {0, 60}) {
        std::printf("%s\n", nLookFrames == 0 ? "key pressed as soon as a photo is shown:"
                                              : "key pressed after a photo was on screen for 1 s:");
        for (std::size_t step = 1; step <= photos.size(); ++step) {
            gba.RunFrames(nLookFrames);
            int nHostFrames = 0;
            if (!gba.PressAndWait(CGbaHarness::kKeyRight, 60, &nHostFrames)) {
                std::fprintf(stderr, "no photo after the key press\n");
                return 1;
            }
            const kd_status s = gba.Status();
            const std::size_t n = s.entry;
            const double nBytes = photos[n].image.width() * photos[n].image.height() * 2.0;
            std::printf("%-22s %8u %10u %7.2f %9.2f %7.2f %12u %7.2f %6d\n", photos[n].name,
                        streams[n], s.inflate_cycles, Frames(s.inflate_cycles),
                        s.inflate_cycles / nBytes, double(s.inflate_cycles) / floor,
                        s.change_cycles, Frames(s.change_cycles), nHostFrames);
        }
    }
    std::printf("\ngoals: inflate <= 5 frames (< 18 cycles/byte) for a full photo-like photo; "
                "key press to shown <= 10 frames\n");
    return 0;
}
