#include "picture/PictureLibrary.h"

#include "picture/MagickPictureReader.h"
#include "picture/PictureRecord.h"
#include "picture/QtPictureReader.h"

#include <QFile>

int PPL_BytesPerPixel(std::uint32_t layout)
{
    switch (layout) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 0;
    }
}

PPL_Picture* PPL_LoadPicture(const char* szPath, int nBoxWidth, int nBoxHeight)
{
    if (szPath == nullptr || *szPath == '\0')
        return nullptr;
    if (nBoxWidth <= 0 || nBoxHeight <= 0)
        nBoxWidth = nBoxHeight = 0;
    {
        // The file is mapped rather than read: Qt decodes straight from the
        // page cache and a large photo is never copied whole.
        QFile file(QFile::decodeName(szPath));
        if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
            return nullptr;
        const std::uint8_t* pData = file.map(0, file.size());
        if (pData != nullptr) {
            CPictureRecord* pRecord = nullptr;
            switch (ReadWithQt(pData, std::size_t(file.size()), nBoxWidth, nBoxHeight, pRecord)) {
            case EReadResult::Done:
                return pRecord;
            case EReadResult::Refused:
                return nullptr;
            case EReadResult::Failed:
                break;
            }
        }
    }
    return ReadWithMagick(szPath);
}

void PPL_FreePicture(PPL_Picture* pPicture)
{
    delete static_cast<CPictureRecord*>(pPicture);
}
