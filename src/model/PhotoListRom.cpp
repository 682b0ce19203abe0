// SPDX-License-Identifier: MIT
// The model's call into the cartridge writer: the records the list's photos
// hold, in order, labelled with each photo's colour, caption and date of the
// moment, written as an image or put in a block for the console on the host;
// and what they take of the cartridge.

#include "cartridge/PhotosBlock.h"
#include "cartridge/RecordEncoding.h"
#include "cartridge/RomWriter.h"
#include "model/PhotoList.h"

#include <limits>
#include <vector>

CartridgeUse CPhotoList::GetCartridgeUse() const
{
    CartridgeUse use;
    use.nImageBytes = ViewerFileBytes() + KD_BLOCK_HEADER_BYTES;
    bool bFits = use.nImageBytes <= kCartridgeBytes;
    for (const CPhotoItem* p = GetFirst(); p != nullptr; p = p->GetNext()) {
        use.nImageBytes += p->GetRecordBytes();
        use.nRecords += p->GetRecordBytes() != 0 ? 1 : 0;
        bFits = bFits && use.nImageBytes <= kCartridgeBytes;
        use.nFitting += bFits ? 1 : 0;
    }
    if (use.nImageBytes > kCartridgeBytes)
        use.level = CartridgeLevel::TooLarge;
    else if (use.nImageBytes > kCartridgeBytes - kCartridgeMarginBytes)
        use.level = CartridgeLevel::NearlyFull;
    return use;
}

int CPhotoList::GenerateRom(const std::string& strPath, int nLanguage) const
{
    return GenerateRom(strPath, nLanguage, RomOptions{});
}

std::vector<RomRecord> CPhotoList::MakeRomRecords(std::size_t nPhotos) const
{
    std::vector<RomRecord> records;
    std::size_t nPlace = 0;
    for (const CPhotoItem* p = GetFirst(); p != nullptr && nPlace < nPhotos;
         p = p->GetNext(), ++nPlace) {
        if (p->GetRecordBytes() == 0 && p->GetRecord().bOk)
            continue;
        RomRecord record = p->GetRecord();
        const bool bTaken = GetDateTaken() && p->GetDateTaken() != 0;
        RelabelRomRecord(record, p->GetColor(),
                         bTaken ? p->GetDateTaken() : EncodeDate(p->GetFullPath()), p->GetCaption(),
                         GetColorMapping());
        records.push_back(std::move(record));
    }
    return records;
}

int CPhotoList::GenerateRom(const std::string& strPath, int nLanguage, const RomOptions& options,
                            GenerateReport* pReport, std::size_t nPhotos) const
{
    RomError error = RomError::None;
    const int bWritten =
        WriteRomRecords(strPath, MakeRomRecords(nPhotos), nLanguage, options, &error);
    if (pReport != nullptr) {
        pReport->error = error;
        pReport->nFitting = error == RomError::TooLarge ? GetCartridgeUse().nFitting : 0;
    }
    return bWritten;
}

std::vector<std::uint8_t> CPhotoList::MakeConsoleBlock(int nLanguage) const
{
    return MakePhotosBlock(MakeRomRecords(std::numeric_limits<std::size_t>::max()), nLanguage)
        .value_or(std::vector<std::uint8_t>{});
}
