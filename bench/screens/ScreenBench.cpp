// SPDX-License-Identifier: MIT
// How near the console's records look to the PC's photos on the first
// console's unlit screen: for each real photo (bench/fetch-photos.sh, or the
// paths given), the mean deltaE76 between the fitted photo on the PC and the
// Game Boy Advance screen model of its record, encoded as today and with the
// "Original GBA screen" setting; the drop, the records' sizes, and the
// setting's encoding time against today's in the same run. The goal: a drop
// of 35% or more over all the photos, and no photo further than today.
//
// bench_screens [photo...]

#include "RealPhotos.h"
#include "cartridge/CieLab.h"
#include "cartridge/OriginalScreenMapping.h"
#include "cartridge/RecordEncoding.h"
#include "cartridge/RomWriter.h"
#include "cartridge/ScreenModel.h"
#include "cartridge/kd_format.h"
#include "model/PhotoList.h"
#include "picture/PixelAccess.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

struct Encoded {
    double meanDeltaE = 0;
    std::size_t nRecordBytes = 0;
    double milliseconds = 0;
};

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// The record as Generate makes it, its pixels inflated from its stream and
// seen through the screen model, against the PC's own pixels.
bool Measure(const CPhotoItem& item, ColorMapping mapping, Encoded& result)
{
    const PPL_Picture& picture = *item.GetPicture();
    RomPhoto photo{&picture, item.GetColor(), item.GetTitle(), item.GetFullPath()};
    photo.mapping = mapping;
    const auto start = std::chrono::steady_clock::now();
    const RomRecord record = EncodeRomRecord(photo);
    result.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!record.bOk || record.bytes.size() < KD_RECORD_HEADER_BYTES)
        return false;
    result.nRecordBytes = record.bytes.size();
    const std::uint32_t nRaw = ReadU32(record.bytes.data() + KD_RECORD_RAW_SIZE_OFFSET);
    const std::uint32_t nStream = ReadU32(record.bytes.data() + KD_RECORD_STREAM_SIZE_OFFSET);
    std::vector<std::uint8_t> pixels(nRaw);
    uLongf nInflated = uLongf(nRaw);
    if (uncompress(pixels.data(), &nInflated, record.bytes.data() + KD_RECORD_HEADER_BYTES,
                   nStream) != Z_OK ||
        nInflated != nRaw)
        return false;

    const CScreenModel& screen = CScreenModel::For(ScreenProfile::GameBoyAdvance);
    double total = 0;
    std::size_t nPixels = 0;
    VisitPixelsTopDown(picture, [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::size_t at = (std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 2;
        const ScreenRgb seen = screen.Show(std::uint16_t(pixels[at] | (pixels[at + 1] << 8)));
        total += DeltaE76(LabOfSrgb(r, g, b), LabOfSrgb(seen.r, seen.g, seen.b));
        ++nPixels;
    });
    result.meanDeltaE = total / double(nPixels);
    return nPixels == nRaw / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> paths = PhotosFromArguments(argc, argv);
    if (paths.empty())
        return 1;

    const auto start = std::chrono::steady_clock::now();
    COriginalScreenMapping::Get();
    const double buildMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    CPhotoList list;
    for (const std::string& path : paths)
        list.Add(path);

    std::printf("%-28s %9s %9s %7s %10s %10s\n", "photo", "dE today", "dE on", "drop", "KiB today",
                "KiB on");
    double sumToday = 0, sumOn = 0, msToday = 0, msOn = 0;
    std::size_t bytesToday = 0, bytesOn = 0;
    int nPhotos = 0, nWorse = 0;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext()) {
        const std::string name =
            QFileInfo(QString::fromStdString(p->GetFullPath())).fileName().toStdString();
        Encoded today, on;
        if (p->GetPicture() == nullptr || !Measure(*p, ColorMapping::Plain, today) ||
            !Measure(*p, ColorMapping::OriginalGbaScreen, on)) {
            std::printf("%-28s not measured\n", name.c_str());
            continue;
        }
        const double drop = 100.0 * (1.0 - on.meanDeltaE / today.meanDeltaE);
        std::printf("%-28s %9.2f %9.2f %6.1f%% %10.1f %10.1f%s\n", name.c_str(), today.meanDeltaE,
                    on.meanDeltaE, drop, today.nRecordBytes / 1024.0, on.nRecordBytes / 1024.0,
                    on.meanDeltaE > today.meanDeltaE ? "  WORSE" : "");
        sumToday += today.meanDeltaE;
        sumOn += on.meanDeltaE;
        bytesToday += today.nRecordBytes;
        bytesOn += on.nRecordBytes;
        msToday += today.milliseconds;
        msOn += on.milliseconds;
        nWorse += on.meanDeltaE > today.meanDeltaE;
        ++nPhotos;
    }
    if (nPhotos == 0)
        return 1;
    const double drop = 100.0 * (1.0 - sumOn / sumToday);
    std::printf("%-28s %9.2f %9.2f %6.1f%% %10.1f %10.1f\n", "mean of the photos",
                sumToday / nPhotos, sumOn / nPhotos, drop, bytesToday / 1024.0 / nPhotos,
                bytesOn / 1024.0 / nPhotos);
    std::printf(
        "%d photos, %d worse than today; drop %.1f%% (goal: at least 35%%, none worse): %s\n",
        nPhotos, nWorse, drop, drop >= 35.0 && nWorse == 0 ? "met" : "NOT MET");
    std::printf("record time with the setting / today: %.2f (%.1f / %.1f ms a photo); "
                "the mapping's tables built once in %.0f ms\n",
                msOn / msToday, msOn / nPhotos, msToday / nPhotos, buildMs);
    return drop >= 35.0 && nWorse == 0 ? 0 : 1;
}
