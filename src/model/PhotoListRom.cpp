// The model's call into the cartridge writer: the list's photos, in order,
// seen as the writer wants them.

#include "model/PhotoList.h"

#include "cartridge/RomWriter.h"

#include <vector>

int CPhotoList::GenerateRom(const std::string& strPath, int nLanguage) const
{
    return GenerateRom(strPath, nLanguage, RomOptions{});
}

int CPhotoList::GenerateRom(const std::string& strPath, int nLanguage,
                            const RomOptions& options) const
{
    std::vector<RomPhoto> photos;
    for (const CPhotoItem* p = GetFirst(); p != nullptr; p = p->GetNext())
        photos.push_back({p->GetPicture(), p->GetColor(), p->GetTitle(), p->GetFullPath()});
    return WriteRom(strPath, photos, nLanguage, options);
}
