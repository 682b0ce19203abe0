// SPDX-License-Identifier: MIT
#include "model/PhotoLoad.h"

#include "cartridge/RecordEncoding.h"
#include "cartridge/kd_format.h"
#include "model/Color.h"
#include "model/StreamedRecord.h"
#include "picture/ExifDateTaken.h"

#include <new>

namespace {

// The load of the picture with the record that record() gives, and the
// file's date taken.
template <typename MakeRecord>
PhotoLoad Completed(const std::string& strLoadPath, PPL_Picture* pPicture, PictureStatus status,
                    ColorMapping mapping, MakeRecord&& record)
{
    PhotoLoad load;
    load.pPicture.reset(pPicture);
    load.status = status;
    load.mapping = mapping;
    if (pPicture == nullptr)
        return load;
    // This runs on a loader's worker, which must not throw: a record that
    // memory could not hold fails Generate.
    try {
        load.record = record(*pPicture);
    }
    catch (const std::bad_alloc&) {
        load.record = RomRecord{{}, false};
    }
    if (const std::optional<CalendarDate> taken = PPL_ReadDateTaken(strLoadPath.c_str()))
        load.nDateTaken = PackDate(taken->nYear, taken->nMonth, taken->nDay);
    return load;
}

} // namespace

PhotoLoad LoadPhoto(const std::string& strLoadPath, const PhotoFrame& frame, ColorMapping mapping)
{
    CStreamedRecord streamed(mapping);
    PictureStatus status = PictureStatus::Damaged;
    PPL_Picture* pPicture = PPL_LoadFramedPicture(
        strLoadPath.c_str(), int(KD_SCREEN_WIDTH), int(KD_SCREEN_HEIGHT), frame, &status,
        [&streamed](const PPL_Picture& picture, int nTopRows) {
            streamed.RowsReady(picture, nTopRows);
        });
    return Completed(strLoadPath, pPicture, status, mapping, [&](const PPL_Picture& picture) {
        return streamed.Finish(picture, strLoadPath);
    });
}

RomPhoto PhotoForRecord(const PPL_Picture& picture, const std::string& strLoadPath,
                        ColorMapping mapping)
{
    // The colour, title and date are written again at each Generate; the
    // pixels are what takes the time.
    return {&picture, kDefaultPhotoColor, std::string(), strLoadPath, mapping};
}

RomRecord PhotoRecord(const PPL_Picture& picture, const std::string& strLoadPath,
                      ColorMapping mapping)
{
    return EncodeRomRecord(PhotoForRecord(picture, strLoadPath, mapping));
}

PhotoLoad CompletePhotoLoad(const std::string& strLoadPath, PPL_Picture* pPicture,
                            PictureStatus status, ColorMapping mapping)
{
    return Completed(strLoadPath, pPicture, status, mapping, [&](const PPL_Picture& picture) {
        return PhotoRecord(picture, strLoadPath, mapping);
    });
}
