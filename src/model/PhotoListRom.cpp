// The model's call into the cartridge writer: the list's photos, in order,
// seen as the writer wants them.

#include "model/PhotoList.h"

#include "cartridge/PhotosBlock.h"
#include "cartridge/RomWriter.h"

#include <vector>

int CPhotoList::GenerateRom(const std::string& strPath, int nLanguage) const
{
    return GenerateRom(strPath, nLanguage, RomOptions{});
}

namespace {

std::vector<RomPhoto> RomPhotos(const CPhotoList& list)
{
    std::vector<RomPhoto> photos;
    for (const CPhotoItem* p = list.GetFirst(); p != nullptr; p = p->GetNext())
        photos.push_back({p->GetPicture(), p->GetColor(), p->GetTitle(), p->GetFullPath()});
    return photos;
}

} // namespace

int CPhotoList::GenerateRom(const std::string& strPath, int nLanguage,
                            const RomOptions& options) const
{
    return WriteRom(strPath, RomPhotos(*this), nLanguage, options);
}

std::vector<std::uint8_t> CPhotoList::MakeConsoleBlock(int nLanguage) const
{
    return MakePhotosBlock(EncodeRomRecords(RomPhotos(*this)), nLanguage).value_or(std::vector<std::uint8_t>{});
}
