// SPDX-License-Identifier: MIT
#include "model/PhotoLoad.h"

#include "cartridge/RecordEncoding.h"
#include "cartridge/kd_format.h"
#include "model/Color.h"
#include "picture/ExifDateTaken.h"

#include <new>

PhotoLoad LoadPhoto(const std::string& strLoadPath, const PhotoFrame& frame, ColorMapping mapping)
{
    PictureStatus status = PictureStatus::Damaged;
    PPL_Picture* pPicture = PPL_LoadFramedPicture(strLoadPath.c_str(), int(KD_SCREEN_WIDTH),
                                                  int(KD_SCREEN_HEIGHT), frame, &status);
    return CompletePhotoLoad(strLoadPath, pPicture, status, mapping);
}

RomRecord PhotoRecord(const PPL_Picture& picture, const std::string& strLoadPath,
                      ColorMapping mapping)
{
    // The colour, title and date are written again at each Generate; the
    // pixels are what takes the time.
    return EncodeRomRecord({&picture, kDefaultPhotoColor, std::string(), strLoadPath, mapping});
}

PhotoLoad CompletePhotoLoad(const std::string& strLoadPath, PPL_Picture* pPicture,
                            PictureStatus status, ColorMapping mapping)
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
        load.record = PhotoRecord(*pPicture, strLoadPath, mapping);
    }
    catch (const std::bad_alloc&) {
        load.record = RomRecord{{}, false};
    }
    if (const std::optional<CalendarDate> taken = PPL_ReadDateTaken(strLoadPath.c_str()))
        load.nDateTaken = PackDate(taken->nYear, taken->nMonth, taken->nDay);
    return load;
}
