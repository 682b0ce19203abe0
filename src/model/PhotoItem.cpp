#include "model/PhotoItem.h"

#include "model/PathSplit.h"
#include "picture/PictureLibrary.h"

FittedSize FitToScreen(int nWidth, int nHeight)
{
    return FitIntoBox(nWidth, nHeight, CPhotoItem::kScreenWidth, CPhotoItem::kScreenHeight);
}

CPhotoItem::~CPhotoItem()
{
    FreePicture();
}

void CPhotoItem::FreePicture()
{
    if (m_pPicture != nullptr) {
        PPL_FreePicture(m_pPicture);
        m_pPicture = nullptr;
    }
}

void CPhotoItem::Load(const std::string& strPath)
{
    FreePicture();
    SetPath(strPath);
    m_pPicture = PPL_LoadPicture(strPath.c_str(), kScreenWidth, kScreenHeight);
    if (m_pPicture == nullptr)
        return;
    // The fitted size comes from the picture's full size, whatever size the
    // library chose to decode it at.
    const FittedSize fitted = FitToScreen(m_pPicture->sourceWidth, m_pPicture->sourceHeight);
    if (fitted.nWidth != m_pPicture->width || fitted.nHeight != m_pPicture->height)
        PPL_ScalePictureWithFilter(m_pPicture, fitted.nWidth, fitted.nHeight, 0);
    // A picture the library could not bring to screen size must not be held.
    if (m_pPicture->width > kScreenWidth || m_pPicture->height > kScreenHeight)
        FreePicture();
}

void CPhotoItem::SetPath(const std::string& strPath)
{
    PathParts parts = SplitPath(strPath);
    m_strDirectory = std::move(parts.strDirectory);
    m_strTitle = std::move(parts.strTitle);
    m_strExtension = std::move(parts.strExtension);
}

std::string CPhotoItem::GetDirectory() const
{
    return JoinDirectory(m_strDirectory);
}

std::string CPhotoItem::GetFullPath() const
{
    return GetDirectory() + m_strTitle + "." + m_strExtension;
}
